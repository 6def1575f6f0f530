#include "app/import/ready_notifier.h"

#include "app/import/import_tr.h"
#include "app/import/notification_poster.h"

#include <QGuiApplication>
#include <QSettings>

namespace velmora {

ReadyNotifier::Environment ReadyNotifier::system()
{
    return {
        [] { return QDateTime::currentDateTimeUtc(); },
        QTimeZone::systemTimeZone(),
        [] { return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                    && QGuiApplication::applicationState() == Qt::ApplicationActive; },
    };
}

ReadyNotifier::ReadyNotifier(std::shared_ptr<NotificationPoster> poster, Environment environment)
    : m_poster(std::move(poster)), m_environment(std::move(environment))
{
}

QString ReadyNotifier::key(const QUuid &id)
{
    return QStringLiteral("notified.") + id.toString(QUuid::WithoutBraces).toUpper();
}

QString ReadyNotifier::body(int interviews, int passages)
{
    // Exactly one takes the singular; zero reads as "0 passages".
    const QString interviewWord = interviews == 1 ? ImportTr::tr("interview") : ImportTr::tr("interviews");
    const QString passageWord = passages == 1 ? ImportTr::tr("passage") : ImportTr::tr("passages");
    return ImportTr::tr("%1 %2 transcribed, %3 %4 suggested.")
        .arg(interviews)
        .arg(interviewWord)
        .arg(passages)
        .arg(passageWord);
}

bool ReadyNotifier::notifyReady(const QString &study, const QUuid &id, int interviews, int passages)
{
    if (m_environment.isActive())
        return false;
    const QDateTime now = m_environment.now();
    const int hour = now.toTimeZone(m_environment.zone).time().hour();
    if (hour < 8 || hour > 21)
        return false;
    const QString mark = key(id);
    const QString today = now.toUTC().date().toString(Qt::ISODate);
    QSettings settings;
    if (settings.value(mark).toString() == today)
        return false;
    // Marked before posting: a post that fails gets no second try that day.
    settings.setValue(mark, today);
    if (m_poster)
        m_poster->post(mark, ImportTr::tr("%1 is ready").arg(study), body(interviews, passages));
    return true;
}

} // namespace velmora
