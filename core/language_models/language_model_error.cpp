#include "core/language_models/language_model_error.h"

namespace velmora {

LanguageModelError::LanguageModelError(Kind kind, const QString &description, std::optional<int> contextSize,
                                       std::optional<int> tokenCount)
    : m_kind(kind), m_description(description), m_contextSize(contextSize), m_tokenCount(tokenCount),
      m_what(description.toStdString())
{
}

LanguageModelError LanguageModelError::contextSizeExceeded(std::optional<int> contextSize, std::optional<int> tokenCount)
{
    QString description = QStringLiteral("context size exceeded");
    if (tokenCount && contextSize)
        description += QStringLiteral(": %1 tokens for a context of %2").arg(*tokenCount).arg(*contextSize);
    else if (contextSize)
        description += QStringLiteral(": a context of %1 tokens").arg(*contextSize);
    else if (tokenCount)
        description += QStringLiteral(": %1 tokens").arg(*tokenCount);
    return LanguageModelError(Kind::contextSizeExceeded, description, contextSize, tokenCount);
}

LanguageModelError LanguageModelError::decodingFailure(const QString &reason)
{
    return LanguageModelError(Kind::decodingFailure, QStringLiteral("decoding failure: ") + reason);
}

LanguageModelError LanguageModelError::failed(const QString &reason)
{
    return LanguageModelError(Kind::failed, reason);
}

LanguageModelError LanguageModelError::invalidSchema(const QString &reason)
{
    return LanguageModelError(Kind::invalidSchema, QStringLiteral("invalid schema: ") + reason);
}

} // namespace velmora
