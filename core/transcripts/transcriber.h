#pragma once

#include "core/transcripts/transcription.h"

#include <functional>

namespace velmora {

class SpeechEngine;
struct SpeechResult;

// Turns one recording into timed words on the machine, through a speech
// engine. Utterances are recognised on several threads at once, one
// recogniser each; their results are still gathered and reported in order.
class Transcriber {
public:
    // Called with a value between 0 and 1 once per final result, in order,
    // one call at a time, from the thread that called `transcribe`.
    using Progress = std::function<void(double)>;

    explicit Transcriber(const SpeechEngine &engine) : m_engine(engine) {}

    // Throws TranscriptionError when the engine has no locale for `language`
    // (before anything else is done); the engine's failures, and those of
    // reading the recording, pass through as they are. No partial result.
    Transcription transcribe(const QString &path, const QString &language, const Progress &progress = {}) const;

    // One segment from one final result: its words are the runs with a time
    // range, its confidence the mean of every run's confidence.
    static TimedSegment segment(const SpeechResult &result);

private:
    const SpeechEngine &m_engine;
};

} // namespace velmora
