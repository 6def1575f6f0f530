#pragma once

#include "core/transcripts/diarizer_config.h"

#include <memory>

namespace velmora {

class Diarizer;

// A speaker diarization engine that works on the machine: a process-wide
// offline switch, its default configuration for whole files, and diarizers.
class DiarizationEngine {
public:
    virtual ~DiarizationEngine() = default;

    // While on, models load only from folders given to the engine.
    virtual void setOffline(bool on) const = 0;
    virtual DiarizerConfig offlineDefault() const = 0;
    virtual std::unique_ptr<Diarizer> makeDiarizer(const DiarizerConfig &config) const = 0;
};

} // namespace velmora
