#include "app/import/activity.h"

#include "app/import/desktop_notifications.h"
#include "app/import/ready_notifier.h"
#include "core/study/text_kit.h"

namespace velmora {

Activity::Activity() = default;
Activity::~Activity() = default;

Activity &Activity::shared()
{
    // Never destroyed: it outlives every study's run, whatever the order of
    // static destruction.
    static Activity *activity = new Activity;
    return *activity;
}

std::optional<QString> Activity::line() const
{
    std::optional<QString> first;
    QByteArray firstKey;
    for (const QString &line : m_lines) {
        // UTF-8 bytes sort in code-point order, which UTF-16 units do not.
        const QByteArray key = TextKit::nfc(line).toUtf8();
        if (!first || key < firstKey || (key == firstKey && line < *first)) {
            first = line;
            firstKey = key;
        }
    }
    return first;
}

void Activity::report(const std::optional<QString> &line, const QUuid &study)
{
    if (line)
        m_lines.insert(study, *line);
    else
        m_lines.remove(study);
    emit linesChanged();
}

void Activity::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged();
}

void Activity::notifyReady(const QString &study, const QUuid &id, int interviews, int passages)
{
    if (!m_notifier)
        m_notifier = std::make_unique<ReadyNotifier>(std::make_shared<DesktopNotifications>());
    m_notifier->notifyReady(study, id, interviews, passages);
}

void Activity::setNotifier(std::unique_ptr<ReadyNotifier> notifier)
{
    m_notifier = std::move(notifier);
}

} // namespace velmora
