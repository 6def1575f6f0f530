/*
 * Makes LocalDiarizer objects from a configuration and keeps one offline flag for all engine
 * objects, atomic so that threads can set and read it without a lock.
 */
#include "platform/diarization/local_diarization_engine.h"

#include "platform/diarization/local_diarizer.h"

#include <atomic>

namespace velmora {

// Process-wide, as the engine's switch is.
static std::atomic<bool> offline = false;

void LocalDiarizationEngine::setOffline(bool on) const
{
    offline = on;
}

bool LocalDiarizationEngine::isOffline()
{
    return offline;
}

std::unique_ptr<Diarizer> LocalDiarizationEngine::makeDiarizer(const DiarizerConfig &config) const
{
    return std::make_unique<LocalDiarizer>(config);
}

} // namespace velmora
