#pragma once

#include <QString>

#include <optional>

namespace velmora {

// One run of a recogniser's result text, with what the recogniser attached
// to it: a confidence and the stretch of audio it was heard in. A run with a
// time range is a word.
struct SpeechRun {
    struct TimeRange {
        double start = 0;
        double end = 0;
        bool operator==(const TimeRange &) const = default;
    };

    QString text;
    std::optional<double> confidence;
    std::optional<TimeRange> range;

    bool operator==(const SpeechRun &) const = default;
};

} // namespace velmora
