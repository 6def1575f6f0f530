#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// A failure of a platform service (a file, a decoder, a media library) that
// passes through the core unchanged: it carries the system's own description.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace velmora
