#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::lenient {

// Lenient reading of provider replies: a missing or mistyped member counts
// as empty, never as an error.

// The member when it holds an object, else absent.
std::optional<QJsonObject> object(const QJsonObject &from, const QString &key);
// The member when it holds a text, else absent.
std::optional<QString> text(const QJsonObject &from, const QString &key);
// The member's elements when it holds an array whose elements are all
// objects; anything else gives the empty list.
QList<QJsonObject> arrayOfObjects(const QJsonObject &from, const QString &key);
// The integer part of a JSON number, or absent when the value is not a
// number or its integer part does not fit in 64 bits (1e300, -1e300, NaN).
std::optional<qint64> integerPart(const QJsonValue &value);
// The text "id" of each element of a model list's "data", in the server's
// order; elements without one are skipped.
QStringList dataIds(const QJsonObject &reply);

} // namespace velmora::lenient
