#pragma once

#include <QString>

namespace velmora {

struct InterviewRecord;

// An interview's processing status as the researcher reads it, in the study
// window and in the activity line.
namespace StatusWords {

// "Transcribing P2 · 40%", "Finding speakers", a reason of its own, ...
QString sentence(const InterviewRecord &interview);

} // namespace StatusWords

} // namespace velmora
