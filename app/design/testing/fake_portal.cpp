#include "app/design/testing/fake_portal.h"

#include "app/design/appearance.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>

namespace velmora::testing_support {

FakePortal::FakePortal(const QVariantMap &appearance)
    : m_appearance(appearance)
{
    static int count = 0;
    ++count;
    m_connectionName = QStringLiteral("fake-portal-%1").arg(count);
    m_service = QStringLiteral("org.velmora.test.Portal.p%1.n%2").arg(QCoreApplication::applicationPid()).arg(count);
}

FakePortal::~FakePortal()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakePortal::start()
{
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    if (!bus.isConnected() || !bus.registerService(m_service))
        return false;
    return bus.registerObject(Appearance::portalPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

QMap<QString, QVariantMap> FakePortal::ReadAll(const QStringList &namespaces)
{
    ++reads;
    QMap<QString, QVariantMap> groups;
    if (namespaces.contains(Appearance::appearanceNamespace))
        groups.insert(Appearance::appearanceNamespace, m_appearance);
    return groups;
}

void FakePortal::change(const QString &key, const QVariant &value)
{
    m_appearance.insert(key, value);
    emit SettingChanged(Appearance::appearanceNamespace, key, QDBusVariant(value));
}

} // namespace velmora::testing_support
