#pragma once

#include "app/import/notification_poster.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace velmora {

// Notifications through the freedesktop notification service on the session
// bus. Each is sent without waiting for the answer, with no actions and no
// hints; the id the service gives back for a key is handed in again as the
// one to replace.
class DesktopNotifications final : public QObject, public NotificationPoster {
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    void post(const QString &key, const QString &title, const QString &body) override;

signals:
    // The service answered a notification; for tests.
    void answered(const QString &key, uint id);

private:
    QHash<QString, uint> m_ids;
};

} // namespace velmora
