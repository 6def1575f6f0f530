#include "app/study/testing/manual_timer_source.h"

#include <algorithm>

namespace velmora::testing_support {

namespace {

class ManualPending : public TimerSource::Pending {
public:
    explicit ManualPending(std::weak_ptr<bool> done) : m_done(std::move(done)) {}
    ~ManualPending() override
    {
        if (auto done = m_done.lock())
            *done = true;
    }

private:
    std::weak_ptr<bool> m_done;
};

} // namespace

std::unique_ptr<TimerSource::Pending> ManualTimerSource::start(std::chrono::milliseconds delay,
                                                               std::function<void()> action)
{
    auto entry = std::make_shared<Entry>(Entry{m_now + delay, std::move(action), false});
    m_entries.append(entry);
    // The handle flags the entry through an aliasing pointer to its flag.
    return std::make_unique<ManualPending>(std::shared_ptr<bool>(entry, &entry->done));
}

void ManualTimerSource::advance(std::chrono::milliseconds by)
{
    const auto until = m_now + by;
    for (;;) {
        m_entries.removeIf([](const std::shared_ptr<Entry> &e) { return e->done; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const auto &a, const auto &b) { return a->due < b->due; });
        if (next == m_entries.end() || (*next)->due > until)
            break;
        const std::shared_ptr<Entry> entry = *next;
        m_now = entry->due;
        entry->done = true;
        entry->action();
    }
    m_now = until;
}

int ManualTimerSource::waiting() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &e) { return !e->done; }));
}

} // namespace velmora::testing_support
