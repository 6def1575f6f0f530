#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// A file or folder that is there but not as it must be.
//  - readCorruptFile: its content is incomplete or damaged (a model folder
//    without its revision marker after copying).
class FileError : public std::runtime_error {
public:
    enum class Kind { readCorruptFile };

    FileError(Kind kind, const QString &path)
        : std::runtime_error("corrupt file: " + path.toStdString()), m_kind(kind), m_path(path) {}

    Kind kind() const { return m_kind; }
    // The file's path.
    QString path() const { return m_path; }

private:
    Kind m_kind;
    QString m_path;
};

} // namespace velmora
