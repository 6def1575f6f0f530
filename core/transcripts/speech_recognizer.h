#pragma once

#include "core/transcripts/speech_result.h"

#include <optional>

namespace velmora {

class SpeechInput;

// One recogniser of one locale. Not safe to share between threads: each
// worker makes its own.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // The results of one utterance of `input` (made by the same engine), in
    // the order the recogniser gives them; nothing when it heard nothing.
    // Independent of which utterances this recogniser decoded before.
    virtual QList<SpeechResult> recognise(const SpeechInput &input, int utterance) = 0;
};

} // namespace velmora
