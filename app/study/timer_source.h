#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

// One-shot delays on the main thread: Qt's timers in the application, a
// clock advanced by hand in tests.
class TimerSource {
public:
    // A started delay; destroying it before it fires cancels it.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~TimerSource() = default;
    // Runs `action` once on the main thread after `delay`.
    virtual std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> action) = 0;

    // Qt's monotonic timers.
    static std::shared_ptr<TimerSource> qt();
};

} // namespace velmora
