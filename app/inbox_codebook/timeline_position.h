#pragma once

#include <optional>

namespace velmora {

struct Excerpt;
struct InterviewRecord;

// Where along an interview's recording a passage's turn begins, as a share
// of the duration: none without a transcript, the turn, a start time or a
// positive duration, and none for a negative or non-finite start or
// duration. Past the end is not clamped.
namespace TimelinePosition {

std::optional<double> share(const InterviewRecord &interview, const Excerpt &excerpt);
// The centre's distance from a strip's leading edge, for a strip `width` wide.
std::optional<double> centre(const InterviewRecord &interview, const Excerpt &excerpt, double width);

} // namespace TimelinePosition

} // namespace velmora
