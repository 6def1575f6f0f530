#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace velmora::testing_support {

// A settings portal for tests, on a connection of its own to the session
// bus, under a name of its own so it never stands in the way of a real one.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // `appearance`: the keys of "org.freedesktop.appearance" it offers.
    explicit FakePortal(const QVariantMap &appearance);
    ~FakePortal() override;

    // False when there is no session bus to register on.
    bool start();
    QString service() const { return m_service; }
    QDBusConnection client() const { return QDBusConnection::sessionBus(); }

    // Changes one key and tells the watchers, as the portal does.
    void change(const QString &key, const QVariant &value);

    int reads = 0;

public slots:
    QMap<QString, QVariantMap> ReadAll(const QStringList &namespaces);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QVariantMap m_appearance;
    QString m_connectionName;
    QString m_service;
};

} // namespace velmora::testing_support
