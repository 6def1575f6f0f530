#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

struct InterviewRecord;

// An interview's processing status as the researcher reads it, in the study
// window and in the activity line.
namespace StatusWords {

// "Transcribing P2 · 40%", "Finding speakers", a reason of its own, ...
QString sentence(const InterviewRecord &interview);
// A progress fraction as a whole percentage, cut toward zero; one that is no
// number reads 0, one beyond an integer 0 below and 100 above.
qint64 percent(double progress);

} // namespace StatusWords

} // namespace velmora
