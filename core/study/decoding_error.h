#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// Why a stored record could not be read, and where in the document.
//  - dataCorrupted: not JSON at all, or a value that no case or form accepts
//    (an unknown enumeration text, a malformed UUID or Base64, a fraction
//    where an integer belongs).
//  - keyNotFound: a required key is missing.
//  - valueNotFound: a required key holds null.
//  - typeMismatch: a value of another JSON type than the field needs, or a
//    status object without exactly one case.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { dataCorrupted, keyNotFound, valueNotFound, typeMismatch };

    DecodingError(Kind kind, const QString &path, const QString &description);

    Kind kind() const { return m_kind; }
    // Where the fault is, as "interviews[0].transcript.turns[3].words[1].s";
    // empty for the top level.
    QString path() const { return m_path; }
    QString description() const { return m_description; }

private:
    Kind m_kind;
    QString m_path;
    QString m_description;
};

} // namespace velmora
