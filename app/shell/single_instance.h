#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace velmora {

// One Velmora per data folder: two processes must never save one study. The
// first launch takes a lock file in the data folder, then listens on a local
// socket named after the folder; a later launch finds the lock held, hands
// over to the first ("reopen", with the desktop's activation token when it
// was given one) and ends. The folder is known by its real path, so a link
// to it or another temporary folder leads to the same lock.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket for a data folder: an absolute path in the user's runtime
    // folder, the same whatever the temporary folder is.
    static QString serverName(const QString &dataFolder);

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another process already runs on this data folder (it has
    // been told to come forward, when it could be reached); otherwise this
    // one holds the folder and starts listening.
    bool handOver();

signals:
    void reopenRequested();

private:
    void listen();

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace velmora
