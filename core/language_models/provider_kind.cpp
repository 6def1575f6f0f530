#include "core/language_models/provider_kind.h"

#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <QHashFunctions>

namespace velmora {

QString rawValue(ProviderKind kind)
{
    switch (kind) {
    case ProviderKind::thisMac: return QStringLiteral("thisMac");
    case ProviderKind::appleCloud: return QStringLiteral("appleCloud");
    case ProviderKind::localServer: return QStringLiteral("localServer");
    case ProviderKind::anthropic: return QStringLiteral("anthropic");
    case ProviderKind::openAI: return QStringLiteral("openAI");
    case ProviderKind::google: return QStringLiteral("google");
    case ProviderKind::otherCompatible: return QStringLiteral("otherCompatible");
    }
    Q_UNREACHABLE();
}

std::optional<ProviderKind> providerKindFromRawValue(const QString &raw)
{
    for (ProviderKind kind : allProviderKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

const QList<ProviderKind> &allProviderKinds()
{
    static const QList<ProviderKind> kinds{ProviderKind::thisMac,   ProviderKind::appleCloud,
                                           ProviderKind::localServer, ProviderKind::anthropic,
                                           ProviderKind::openAI,    ProviderKind::google,
                                           ProviderKind::otherCompatible};
    return kinds;
}

bool sendsExcerptsAway(ProviderKind kind)
{
    return kind != ProviderKind::thisMac && kind != ProviderKind::localServer;
}

size_t qHash(ProviderKind kind, size_t seed)
{
    return ::qHash(static_cast<int>(kind), seed);
}

void encode(JsonWriter &w, ProviderKind kind)
{
    w.value(rawValue(kind));
}

void decode(JsonReader &r, ProviderKind &kind)
{
    const QString raw = r.readString();
    const std::optional<ProviderKind> found = providerKindFromRawValue(raw);
    if (!found)
        r.fail(DecodingError::Kind::dataCorrupted, QStringLiteral("unknown provider kind \"%1\"").arg(raw));
    kind = *found;
}

} // namespace velmora
