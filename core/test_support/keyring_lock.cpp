#include "core/test_support/keyring_lock.h"

#include <QCryptographicHash>
#include <QDir>

namespace velmora::testing_support {

// One lock per session bus, so that separate runs never wait on each other.
static QString lockPath()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray name = QCryptographicHash::hash(bus, QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().filePath(QStringLiteral("velmora-keyring-%1.lock").arg(QString::fromLatin1(name)));
}

KeyringLock::KeyringLock() : m_file(lockPath())
{
    m_file.setStaleLockTime(0);
    m_file.lock();
}

KeyringLock::~KeyringLock()
{
    m_file.unlock();
}

} // namespace velmora::testing_support
