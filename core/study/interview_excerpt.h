#pragma once

#include "core/study/interview_record.h"

namespace velmora {

// One excerpt of a study together with the interview that holds it.
struct InterviewExcerpt {
    InterviewRecord interview;
    Excerpt excerpt;

    bool operator==(const InterviewExcerpt &) const = default;
};

} // namespace velmora
