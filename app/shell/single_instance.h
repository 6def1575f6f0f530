#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velmora {

// One Velmora per data folder: two processes must never save one study. The
// first launch listens on a local socket named after the data folder; a
// later launch hands over to it ("reopen", with the desktop's activation
// token when it was given one) and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket name for a data folder.
    static QString serverName(const QString &dataFolder);

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);

    // True when another process already runs on this data folder and has
    // been told to come forward; otherwise this one starts listening.
    bool handOver();

signals:
    void reopenRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace velmora
