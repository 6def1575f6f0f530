#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// Where a recording lives, as a study file keeps it: the UTF-8 bytes of the
// file's absolute path. Nothing here grants access to the file; any reader
// may open it, so there is no access to start or stop.
class Bookmark {
public:
    Bookmark() = delete;

    // The bookmark of the file at `path`, made absolute first.
    static QByteArray make(const QString &path);
    // The file a bookmark names, while a file is still there; none for a
    // bookmark that does not name an absolute path.
    static std::optional<QString> resolve(const QByteArray &bookmark);
};

} // namespace velmora
