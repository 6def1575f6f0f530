#pragma once

#include "core/transcripts/timed_word.h"

#include <QList>
#include <QString>

namespace velmora {

// One stretch of consecutive words of one voice, before it becomes a turn of
// a transcript.
struct TimedTurn {
    // The voice label.
    QString speaker;
    // The start of the first word, in seconds.
    double start = 0;
    QString text;
    // Never empty.
    QList<TimedWord> words;

    bool operator==(const TimedTurn &) const = default;
};

size_t qHash(const TimedTurn &turn, size_t seed = 0);

} // namespace velmora
