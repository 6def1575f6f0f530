#pragma once

#include "core/transcripts/diarizer.h"
#include "core/transcripts/diarizer_config.h"
#include "platform/diarization/diarizer_parameters.h"

#include <optional>

namespace velmora {

struct DecodedAudio;

// Our own speaker diarization, without trained weights: voice activity,
// MFCC features, a voice vector for every 1.5 s window (how its frames shift
// the means of a mixture trained on the whole recording), average-linkage
// clustering of the windows, then each voice modelled by a Gaussian mixture
// to place the boundaries frame by frame. The windows are cut into more
// clusters than there are voices and the clusters merge, the most alike
// pair first: given the number of voices, re-segmented and then down to that
// number; otherwise lightly re-segmented, while two of them are too alike to
// be two voices; a recording counted as one voice gets a second look at a
// finer cut, for a voice heard only in a few whole turns. Deterministic:
// the same recording gives the same spans.
class LocalDiarizer : public Diarizer {
public:
    explicit LocalDiarizer(const DiarizerConfig &config) : m_config(config) {}

    // Reads the parameters from the folder's diarizer.json.
    void prepareModels(const QString &folder, const std::optional<ModelConfig> &config, bool forceRedownload) override;
    QList<Segment> process(const QString &path, const std::function<void(double)> &progress = {}) override;

    // The diarization of audio already decoded.
    QList<Segment> diarize(const DecodedAudio &audio, const std::function<void(double)> &progress = {}) const;

private:
    DiarizerConfig m_config;
    std::optional<DiarizerParameters> m_parameters;
};

} // namespace velmora
