#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// A value that the study file cannot hold: a number that is not finite.
// The save fails with it before anything is written.
class EncodingError : public std::runtime_error {
public:
    explicit EncodingError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace velmora
