#include "core/language_models/lenient_json.h"

#include <cmath>

namespace velmora::lenient {

std::optional<QJsonObject> object(const QJsonObject &from, const QString &key)
{
    const QJsonValue value = from.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QString> text(const QJsonObject &from, const QString &key)
{
    const QJsonValue value = from.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QList<QJsonObject> arrayOfObjects(const QJsonObject &from, const QString &key)
{
    const QJsonValue value = from.value(key);
    if (!value.isArray())
        return {};
    QList<QJsonObject> objects;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return {};
        objects.append(element.toObject());
    }
    return objects;
}

std::optional<qint64> integerPart(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double whole = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything at or beyond it (and NaN,
    // which fails both tests) would be undefined to convert.
    constexpr double limit = 9223372036854775808.0;
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

QStringList dataIds(const QJsonObject &reply)
{
    QStringList ids;
    for (const QJsonObject &element : arrayOfObjects(reply, QStringLiteral("data"))) {
        if (const std::optional<QString> id = text(element, QStringLiteral("id")))
            ids.append(*id);
    }
    return ids;
}

} // namespace velmora::lenient
