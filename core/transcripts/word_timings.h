#pragma once

#include "core/study/text_range.h"
#include "core/study/transcript.h"
#include "core/transcripts/timed_word.h"
#include "core/transcripts/transcription.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Keeps the words of a transcript tied to the recording: fresh word times
// from a new transcription without touching the (possibly corrected) text,
// where timed words stand in a turn's text, and how much was heard with low
// confidence. Positions count UTF-16 code units, times are seconds.
class WordTimings {
public:
    WordTimings() = delete;

    // Above this share of words worth a listen (strictly), a recording
    // counts as hard to hear.
    static constexpr double hardToHear = 0.2;

    // The transcript with new timed words in every turn: words that match
    // the transcription take its times, the others share the time between
    // their matched neighbours.
    static Transcript retime(const Transcript &transcript, const Transcription &transcription);

    // Where each word stands in `text`, searching on from `from` and never
    // further than 40 units past the previous match.
    static QList<std::optional<TextRange>> ranges(const QList<TimedWord> &words, const QString &text, qsizetype from);

    // The share of timed words below the confidence worth a listen; absent
    // when no word has a confidence.
    static std::optional<double> worthAListenShare(const Transcript &transcript);
};

} // namespace velmora
