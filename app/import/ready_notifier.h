#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>

namespace velmora {

class NotificationPoster;

// Tells a researcher working elsewhere that a study's interviews are ready:
// only while Velmora is in the background, from 08:00 to 21:59 local time,
// and at most once per study on each UTC date, kept in the settings under
// "notified.<study id>".
class ReadyNotifier {
public:
    // What the rules read of the world; tests put in their own.
    struct Environment {
        std::function<QDateTime()> now;
        QTimeZone zone;
        std::function<bool()> isActive;
    };

    // The real clock and time zone, and the application's state.
    static Environment system();

    ReadyNotifier(std::shared_ptr<NotificationPoster> poster, Environment environment = system());

    // Posts "<study> is ready" unless a rule holds it back; true when posted.
    bool notifyReady(const QString &study, const QUuid &id, int interviews, int passages);

    // "notified." and the study id in upper case; also the notification's key.
    static QString key(const QUuid &id);
    // "2 interviews transcribed, 1 passage suggested."
    static QString body(int interviews, int passages);

private:
    std::shared_ptr<NotificationPoster> m_poster;
    Environment m_environment;
};

} // namespace velmora
