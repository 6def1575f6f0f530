#include "core/language_models/provider_error.h"

namespace velmora {

static const char *kindName(ProviderError::Kind kind)
{
    switch (kind) {
    case ProviderError::Kind::unreachable: return "unreachable";
    case ProviderError::Kind::http: return "http";
    case ProviderError::Kind::notAuthorised: return "notAuthorised";
    case ProviderError::Kind::quotaReached: return "quotaReached";
    case ProviderError::Kind::unavailable: return "unavailable";
    }
    return "";
}

ProviderError::ProviderError(Kind kind, int status, const QString &message)
    : m_kind(kind), m_status(status), m_message(message)
{
    // what() is for logs and test output only; it never reaches the researcher.
    m_what = kindName(kind);
    if (kind == Kind::http)
        m_what += " " + std::to_string(status);
    if (!message.isEmpty())
        m_what += ": " + message.toStdString();
}

} // namespace velmora
