#pragma once

#include "core/transcripts/timed_word.h"

#include <QList>

namespace velmora {

// One final stretch of recognised speech with its words. Handed from
// transcription to turn building and re-timing; never stored in a study.
struct TimedSegment {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<double> confidence;
    QList<TimedWord> words;

    bool operator==(const TimedSegment &) const = default;
};

size_t qHash(const TimedSegment &segment, size_t seed = 0);

void encode(JsonWriter &w, const TimedSegment &segment);
void decode(JsonReader &r, TimedSegment &segment);

} // namespace velmora
