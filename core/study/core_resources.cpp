#include "core/study/core_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

static const char bundleName[] = "Velmora_VelmoraCore.bundle";

QStringList CoreResources::candidates()
{
    // The compiled-in resources first; then an unpacked bundle beside the
    // installed program, for builds that ship resources as files.
    QStringList folders{QStringLiteral(":")};
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    return folders;
}

QString CoreResources::bundle()
{
    static const QString found = [] {
        for (const QString &folder : candidates()) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(bundleName);
            if (QFileInfo(path).isDir())
                return path;
        }
        qFatal("unable to find bundle named Velmora_VelmoraCore");
        return QString();
    }();
    return found;
}

std::optional<QString> CoreResources::path(const QString &name, const QString &extension)
{
    const QString file = bundle() + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    if (!QFileInfo::exists(file))
        return std::nullopt;
    return file;
}

} // namespace velmora
