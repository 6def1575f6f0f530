#pragma once

#include "core/study/study_file.h"

namespace velmora::testing_support {

// The controller fixture's small study with P1 (interview 100) ready to
// read: its recording is a committed fixture, and its answer (turn 2, "I
// slept in the car, mostly.", from 125 s) has timed words, "slept" and
// "mostly" heard with low confidence; the same words of turn 4, from 245 s,
// are heard clearly.
StudyFile readerStudy();

} // namespace velmora::testing_support
