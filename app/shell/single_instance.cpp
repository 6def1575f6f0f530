#include "app/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace velmora {

// The folder as the file system knows it: links resolved, made first so
// that it can be resolved.
static QString realFolder(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()) : canonical;
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    // Socket paths are short; the folder's hash tells the folders apart.
    const QByteArray hash = QCryptographicHash::hash(realFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QStringLiteral("/tmp");
    return runtime + QStringLiteral("/velmora-") + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_folder(realFolder(dataFolder)), m_name(serverName(dataFolder))
{
}

SingleInstance::~SingleInstance() = default;

// A token is an opaque word of printable ASCII; anything else is dropped.
static bool plausibleToken(const QByteArray &token)
{
    return !token.isEmpty() && token.size() <= 512
           && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

bool SingleInstance::handOver()
{
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/velmora.lock"));
    // Held for the whole run; a lock left by a process that died is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0) || m_lock->error() != QLockFile::LockFailedError) {
        // Also when no lock can be made (a read-only folder): saving says why.
        listen();
        return false;
    }
    m_lock.reset();
    // The desktop's leave to take the focus, given to this start.
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    const QByteArray request = plausibleToken(token) ? "reopen " + token + "\n" : QByteArray("reopen\n");
    // The first may still be starting: give it a moment to listen.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(200)) {
            socket.write(request);
            socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    }
    qWarning("Velmora is already running on %s and did not answer.", qPrintable(QDir::toNativeSeparators(m_folder)));
    return true;
}

void SingleInstance::listen()
{
    // Holding the lock, any socket of that name is a dead process's.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        qWarning("Velmora cannot listen for a second start: %s", qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                const QByteArray line = peer->readAll().trimmed();
                if (line != "reopen" && !line.startsWith("reopen "))
                    return;
                // Qt's Wayland windows take their activation from this
                // variable when asked to activate.
                if (const QByteArray token = line.mid(7); plausibleToken(token))
                    qputenv("XDG_ACTIVATION_TOKEN", token);
                emit reopenRequested();
            });
        }
    });
}

} // namespace velmora
