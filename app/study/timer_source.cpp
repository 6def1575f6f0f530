#include "app/study/timer_source.h"

#include <QTimer>

namespace velmora {

namespace {

class QtPending : public TimerSource::Pending {
public:
    QtPending(std::chrono::milliseconds delay, std::function<void()> action) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(action));
        m_timer->start(delay);
    }
    // The action may be what destroys this handle: leave the timer to the
    // event loop instead of deleting it under its own signal.
    ~QtPending() override
    {
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        return std::make_unique<QtPending>(delay, std::move(action));
    }
};

} // namespace

std::shared_ptr<TimerSource> TimerSource::qt()
{
    static const auto source = std::make_shared<QtTimerSource>();
    return source;
}

} // namespace velmora
