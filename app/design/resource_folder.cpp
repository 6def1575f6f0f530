#include "app/design/resource_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QString resourceFolder()
{
    // An installed copy wins over the tree it was built from, which may have
    // moved on since.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../share/velmora"));
    for (const QString &candidate : {installed, QStringLiteral(VELMORA_SOURCE_RESOURCES)}) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

} // namespace velmora
