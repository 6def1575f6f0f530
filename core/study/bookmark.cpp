#include "core/study/bookmark.h"

#include "core/study/text_kit.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

QByteArray Bookmark::make(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8();
}

std::optional<QString> Bookmark::resolve(const QByteArray &bookmark)
{
    const std::optional<QString> path = TextKit::decodeUtf8(bookmark);
    // A relative path would be resolved against whatever folder we run in.
    if (!path || path->isEmpty() || path->contains(QChar(0)) || !QDir::isAbsolutePath(*path))
        return std::nullopt;
    if (!QFileInfo(*path).isFile())
        return std::nullopt;
    return *path;
}

} // namespace velmora
