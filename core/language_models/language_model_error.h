#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

// A failure of the on-device model's runtime.
//  - contextSizeExceeded: the instructions, prompt and answer do not fit the
//    model's context; the sizes when the runtime gave them.
//  - decodingFailure: a structured answer that is not the asked-for JSON.
//  - failed: any other failure (no server, an HTTP error, a broken reply),
//    with the runtime's own description.
//  - invalidSchema: a schema that cannot be built, before any request.
class LanguageModelError : public std::exception {
public:
    enum class Kind { contextSizeExceeded, decodingFailure, failed, invalidSchema };

    static LanguageModelError contextSizeExceeded(std::optional<int> contextSize, std::optional<int> tokenCount);
    static LanguageModelError decodingFailure(const QString &reason);
    static LanguageModelError failed(const QString &reason);
    static LanguageModelError invalidSchema(const QString &reason);

    Kind kind() const { return m_kind; }
    std::optional<int> contextSize() const { return m_contextSize; }
    std::optional<int> tokenCount() const { return m_tokenCount; }
    // The error's textual rendering, for notes and logs; never shown to the
    // researcher as it stands.
    QString description() const { return m_description; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    LanguageModelError(Kind kind, const QString &description, std::optional<int> contextSize = std::nullopt,
                       std::optional<int> tokenCount = std::nullopt);

    Kind m_kind;
    QString m_description;
    std::optional<int> m_contextSize;
    std::optional<int> m_tokenCount;
    std::string m_what;
};

} // namespace velmora
