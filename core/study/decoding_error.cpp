#include "core/study/decoding_error.h"

namespace velmora {

static std::string message(const QString &path, const QString &description)
{
    if (path.isEmpty())
        return description.toStdString();
    return (path + QStringLiteral(": ") + description).toStdString();
}

DecodingError::DecodingError(Kind kind, const QString &path, const QString &description)
    : std::runtime_error(message(path, description)), m_kind(kind), m_path(path), m_description(description)
{
}

} // namespace velmora
