#pragma once

#include "core/study/date.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// Writes compact JSON (no whitespace) in the study file's stored form:
// UUIDs in upper case, dates as seconds since 2001, bytes as Base64, and no
// null ever. Record encoders write their keys in ascending order; the writer
// only emits what it is given. A non-finite number throws EncodingError.
class JsonWriter {
public:
    JsonWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const char *name);
    void key(const QString &name);

    void value(const QString &text);
    void value(double number);
    void value(int number);
    void value(qint64 number);
    void value(bool flag);
    void value(const QUuid &uuid);
    void value(const Date &date);
    void base64(const QByteArray &bytes);
    // A value already in JSON form, written as it is.
    void raw(const QByteArray &json);

    QByteArray take() { return std::move(m_out); }
    const QByteArray &bytes() const { return m_out; }

private:
    void separate();
    void appendString(const QChar *text, qsizetype size);

    QByteArray m_out;
    bool m_first = true;
};

// Encoders of the plain types; records add their own `encode` overloads
// beside them, found by argument-dependent lookup.
inline void encode(JsonWriter &w, const QString &v) { w.value(v); }
inline void encode(JsonWriter &w, double v) { w.value(v); }
inline void encode(JsonWriter &w, int v) { w.value(v); }
inline void encode(JsonWriter &w, qint64 v) { w.value(v); }
inline void encode(JsonWriter &w, bool v) { w.value(v); }
inline void encode(JsonWriter &w, const QUuid &v) { w.value(v); }
inline void encode(JsonWriter &w, const Date &v) { w.value(v); }
// Raw bytes are stored as standard Base64 text.
inline void encode(JsonWriter &w, const QByteArray &v) { w.base64(v); }

template <typename T> void encode(JsonWriter &w, const QList<T> &list)
{
    w.beginArray();
    for (const T &element : list)
        encode(w, element);
    w.endArray();
}

// A map keyed by text: an object whose keys are the map's keys, in the
// map's (code-unit) order.
template <typename T> void encode(JsonWriter &w, const QMap<QString, T> &map)
{
    w.beginObject();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        w.key(it.key());
        encode(w, it.value());
    }
    w.endObject();
}

// A field: always written.
template <typename T> void field(JsonWriter &w, const char *name, const T &value)
{
    w.key(name);
    encode(w, value);
}

// An optional field: left out when absent, never written as null.
template <typename T> void field(JsonWriter &w, const char *name, const std::optional<T> &value)
{
    if (!value)
        return;
    w.key(name);
    encode(w, *value);
}

} // namespace velmora
