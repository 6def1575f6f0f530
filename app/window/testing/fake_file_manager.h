#pragma once

#include <QObject>
#include <QStringList>

namespace velmora::testing_support {

// The file manager's one call on the session bus, as a desktop's file
// manager offers it: remembers what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    QString startup;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId);
};

} // namespace velmora::testing_support
