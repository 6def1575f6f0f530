#pragma once

#include "app/study/timer_source.h"

#include <QList>

namespace velmora::testing_support {

// Faked time for the controller's delays: nothing fires until the test
// advances the clock, and then every delay due by the new time fires in
// order of its due time.
class ManualTimerSource : public TimerSource {
public:
    std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> action) override;
    void advance(std::chrono::milliseconds by);
    // Delays started and neither fired nor cancelled.
    int waiting() const;
    std::chrono::milliseconds now() const { return m_now; }

private:
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> action;
        bool done = false;
    };
    std::chrono::milliseconds m_now{0};
    QList<std::shared_ptr<Entry>> m_entries;
};

} // namespace velmora::testing_support
