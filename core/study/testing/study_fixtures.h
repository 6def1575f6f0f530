#pragma once

#include "core/study/study_file.h"

namespace velmora::testing_support {

// A study in which every optional field of every record is present, with
// values that survive the stored form's rounding unchanged.
StudyFile fullStudy();

// A study with only the required fields.
StudyFile bareStudy();

// The study that testdata/golden_study.json holds.
StudyFile goldenStudy();

QUuid uuid(int n);

} // namespace velmora::testing_support
