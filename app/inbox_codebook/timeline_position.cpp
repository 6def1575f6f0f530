/*
 * Turns the start of a passage's turn into a fraction of the recording, then into a distance along
 * a strip, handing a missing value from the first step straight through the second.
 */
#include "app/inbox_codebook/timeline_position.h"

#include "core/study/interview_record.h"

#include <cmath>

namespace velmora {

std::optional<double> TimelinePosition::share(const InterviewRecord &interview, const Excerpt &excerpt)
{
    if (!interview.transcript || !interview.duration)
        return std::nullopt;
    const double duration = *interview.duration;
    if (!std::isfinite(duration) || duration <= 0)
        return std::nullopt;
    const std::optional<Turn> turn = interview.transcript->turn(excerpt.turn);
    if (!turn || !turn->start)
        return std::nullopt;
    const double start = *turn->start;
    if (!std::isfinite(start) || start < 0)
        return std::nullopt;
    // A start of 30 in a duration of 120 gives 0.25; a start of 150 gives 1.25, beyond the strip's
    // end.
    return start / duration;
}

std::optional<double> TimelinePosition::centre(const InterviewRecord &interview, const Excerpt &excerpt, double width)
{
    const std::optional<double> at = share(interview, excerpt);
    if (!at)
        return std::nullopt;
    return *at * width;
}

} // namespace velmora
