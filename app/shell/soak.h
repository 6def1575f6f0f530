#pragma once

#include <chrono>
#include <memory>

namespace velmora {

class StudyModel;
class TimerSource;

// The unattended tour of "--soak": every screen of a study window in turn,
// one a minute, for as long as the study's controller lives. It changes only
// what the window shows, never the study.
namespace Soak {
inline constexpr std::chrono::seconds interval{60};
// Takes the first step now and the next ones on `timers`; holds the
// controller weakly and ends by itself once it is gone.
void start(StudyModel &model, std::shared_ptr<TimerSource> timers);
// One step of the tour: step s of a cycle of n + 4 (each interview, the
// inbox, the codebook's two modes, the report).
void step(StudyModel &model, long long s);
} // namespace Soak

} // namespace velmora
