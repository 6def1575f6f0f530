#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// The failure of transcription that the core names itself: the recogniser
// offers no locale for the language asked for. It carries the code exactly as
// the caller passed it; the application words the message.
class TranscriptionError : public std::runtime_error {
public:
    enum class Kind { unsupportedLanguage };

    static TranscriptionError unsupportedLanguage(const QString &code)
    {
        return TranscriptionError(Kind::unsupportedLanguage, code);
    }

    Kind kind() const { return m_kind; }
    QString code() const { return m_code; }

    bool operator==(const TranscriptionError &other) const
    {
        return m_kind == other.m_kind && m_code == other.m_code;
    }

private:
    TranscriptionError(Kind kind, const QString &code)
        : std::runtime_error("unsupported language: " + code.toStdString()), m_kind(kind), m_code(code) {}

    Kind m_kind;
    QString m_code;
};

} // namespace velmora
