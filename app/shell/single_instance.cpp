#include "app/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

namespace velmora {

QString SingleInstance::serverName(const QString &dataFolder)
{
    // Socket names are short; the folder's hash tells the folders apart.
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_name(serverName(dataFolder))
{
}

// A token is an opaque word of printable ASCII; anything else is dropped.
static bool plausibleToken(const QByteArray &token)
{
    return !token.isEmpty() && token.size() <= 512
           && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(500)) {
        // The desktop's leave to take the focus, given to this start.
        QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
        if (token.isEmpty())
            token = qgetenv("DESKTOP_STARTUP_ID");
        socket.write(plausibleToken(token) ? "reopen " + token + "\n" : QByteArray("reopen\n"));
        socket.waitForBytesWritten(500);
        socket.disconnectFromServer();
        return true;
    }
    // Nobody answered: a socket left by a process that died is stale.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_name);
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
    return false;
}

} // namespace velmora
