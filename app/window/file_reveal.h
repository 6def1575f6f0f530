#pragma once

#include <QString>

namespace velmora {

// Shows a file in the desktop's file manager, selected.
namespace FileReveal {

inline const QString service = QStringLiteral("org.freedesktop.FileManager1");
inline const QString path = QStringLiteral("/org/freedesktop/FileManager1");

// Asks the file manager on the session bus to show the file; where none
// answers there, opens the file's folder instead. Returns at once.
void reveal(const QString &file);

} // namespace FileReveal

} // namespace velmora
