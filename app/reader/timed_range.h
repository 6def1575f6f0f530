#pragma once

#include "core/study/text_range.h"

namespace velmora {

// One recognised word placed in the flat transcript text, with its times in
// seconds of the recording.
struct TimedRange {
    TextRange range;
    double start = 0;
    double end = 0;

    bool operator==(const TimedRange &) const = default;
};

} // namespace velmora
