#pragma once

// Delays of the study controller that never fire, so that nothing is saved
// behind a benchmark's back.
#include "app/study/timer_source.h"

namespace velmora::bench {

class StoppedClock : public TimerSource {
public:
    std::unique_ptr<Pending> start(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<Pending>();
    }
};

} // namespace velmora::bench
