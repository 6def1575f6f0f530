#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace velmora {

// The raw values of an enumeration without payload, in declaration order:
// one table per enumeration serves both directions.
template <typename Enum, size_t N>
struct RawValueTable {
    std::array<std::pair<Enum, const char *>, N> entries;

    QString name(Enum value) const
    {
        for (const auto &[candidate, text] : entries)
            if (candidate == value)
                return QString::fromLatin1(text);
        return QString();
    }
    // Exactly one of the names, letter case included; anything else is absent.
    std::optional<Enum> value(const QString &raw) const
    {
        for (const auto &[candidate, text] : entries)
            if (raw == QLatin1String(text))
                return candidate;
        return std::nullopt;
    }
};

} // namespace velmora
