#pragma once

#include "core/transcripts/speech_run.h"

#include <QList>

namespace velmora {

// One result of a speech recogniser: its text as runs and the stretch of the
// recording it covers, in seconds. Only final results become segments.
struct SpeechResult {
    double start = 0;
    double end = 0;
    QList<SpeechRun> runs;
    bool isFinal = true;

    bool operator==(const SpeechResult &) const = default;
};

} // namespace velmora
