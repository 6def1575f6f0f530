#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMap>

#include <optional>
#include <type_traits>

namespace velmora::hashing {

// Hashing over every field of a record, for the qHash of each record.
// Qt has no qHash for std::optional or QMap; these fill the gap in one place.

template <typename T> size_t of(const T &value, size_t seed);
template <typename T> size_t of(const std::optional<T> &value, size_t seed);
template <typename T> size_t of(const QList<T> &value, size_t seed);
template <typename K, typename V> size_t of(const QMap<K, V> &value, size_t seed);

template <typename T> size_t of(const T &value, size_t seed)
{
    if constexpr (std::is_enum_v<T>) {
        return ::qHash(std::underlying_type_t<T>(value), seed);
    } else {
        using ::qHash;
        return qHash(value, seed);
    }
}

template <typename T> size_t of(const std::optional<T> &value, size_t seed)
{
    return value ? of(*value, seed ^ 0x51ed27u) : ::qHash(0, seed);
}

template <typename T> size_t of(const QList<T> &value, size_t seed)
{
    size_t h = ::qHash(value.size(), seed);
    for (const T &element : value)
        h = of(element, h);
    return h;
}

template <typename K, typename V> size_t of(const QMap<K, V> &value, size_t seed)
{
    size_t h = ::qHash(value.size(), seed);
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        h = of(it.value(), of(it.key(), h));
    return h;
}

template <typename... Fields> size_t combine(size_t seed, const Fields &...fields)
{
    size_t h = seed;
    ((h = of(fields, h) * 0x100000001b3ull + 0x9e3779b9u), ...);
    return h;
}

} // namespace velmora::hashing
