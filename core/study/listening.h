#pragma once

#include "core/study/date.h"

#include <QByteArray>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// Which five-second stretches of a recording the researcher has heard (one
// bit per bucket, least significant bit first), and when it was first heard
// through.
struct Listening {
    QByteArray heard;
    std::optional<Date> through;

    // The width of one bucket, in seconds.
    static constexpr double bucket = 5.0;
    // The share of buckets heard for a recording to count as heard through.
    static constexpr double share = 0.9;

    // Marks the buckets of one span of playback. An empty, reversed or
    // non-finite span, or one that starts before the recording, changes nothing.
    void hear(double from, double to);
    // The share, 0 to 1, of a recording of `duration` seconds that was heard;
    // 0 for a duration that is not a finite number of sensible size.
    double heardShare(double duration) const;

    bool operator==(const Listening &) const = default;
};

size_t qHash(const Listening &listening, size_t seed = 0);
void encode(JsonWriter &w, const Listening &listening);
void decode(JsonReader &r, Listening &listening);

} // namespace velmora
