#pragma once

#include "core/transcripts/timed_segment.h"

namespace velmora {

// The result of transcribing one recording: the speech locale actually used,
// the recording's length, and its final segments in delivery order.
struct Transcription {
    QString locale;
    double audioSeconds = 0;
    QList<TimedSegment> segments;

    bool operator==(const Transcription &) const = default;
};

void encode(JsonWriter &w, const Transcription &transcription);
void decode(JsonReader &r, Transcription &transcription);

} // namespace velmora
