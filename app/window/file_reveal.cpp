/*
 * Shows a file to the user by calling ShowItems on the session bus, where the service name is
 * registered. Otherwise, or when the reply is an error, it opens the file's folder through
 * QDesktopServices.
 */
#include "app/window/file_reveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velmora {

void FileReveal::reveal(const QString &file)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool present = bus.isConnected() && bus.interface()
                         && bus.interface()->isServiceRegistered(service).value();
    if (!present) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString()} << QString();
    // The reply arrives after this function has returned, so the lambda holds its own copy of
    // folder, and the watcher, which has no parent, deletes itself there.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher *done) {
        if (done->isError())
            QDesktopServices::openUrl(folder);
        done->deleteLater();
    });
}

} // namespace velmora
