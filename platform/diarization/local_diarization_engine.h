#pragma once

#include "core/transcripts/diarization_engine.h"

namespace velmora {

// The speaker diarization engine of this program (see LocalDiarizer). Its
// models are the parameters in the "speaker-diarization" folder; it never
// fetches anything, so the offline switch only records the wish.
class LocalDiarizationEngine : public DiarizationEngine {
public:
    void setOffline(bool on) const override;
    static bool isOffline();

    DiarizerConfig offlineDefault() const override { return {}; }
    std::unique_ptr<Diarizer> makeDiarizer(const DiarizerConfig &config) const override;
};

} // namespace velmora
