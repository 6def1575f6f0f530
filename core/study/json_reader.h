#pragma once

#include "core/study/date.h"
#include "core/study/decoding_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <initializer_list>
#include <optional>
#include <vector>

namespace velmora {

// A strict pull reader of one JSON document, for the hand-written decoder of
// each stored record. It reads straight from the UTF-8 bytes (no tree), keeps
// the path it is at so that a failure says where it happened, and throws
// DecodingError on anything the stored form does not allow.
class JsonReader {
public:
    enum class Type { null, boolean, number, string, array, object };

    explicit JsonReader(QByteArrayView json);

    // The type of the next value, without consuming it.
    Type peek();
    // Consumes a null if one comes next.
    bool skipNull();
    void skipValue();
    // Skips the next value and gives its JSON text, without white space
    // outside its strings: how a value of a key this reader does not know is
    // kept for writing back.
    QByteArray rawValue();

    // Objects: beginObject, then nextKey until it returns false.
    void beginObject();
    bool nextKey(QByteArrayView &key);
    // Arrays: beginArray, then nextElement until it returns false.
    void beginArray();
    bool nextElement();

    QString readString();
    double readDouble();
    // A whole number written in any form JSON allows ("3", "3.0", "3e2"),
    // read exactly; anything with a fractional part or beyond 64 bits fails.
    qint64 readInt();
    bool readBool();
    QUuid readUuid();
    QByteArray readBase64();

    // Only white space may follow the document's value.
    void finish();

    [[noreturn]] void fail(DecodingError::Kind kind, const QString &description) const;
    // Fails with keyNotFound for the first of `names` whose bit is not set in
    // `seen` (bit i stands for names[i]).
    void require(unsigned seen, std::initializer_list<const char *> names) const;

    QString path() const;

    // The study's own structure nests fewer than twenty levels; anything
    // deeper is damage, and the bound keeps every walk of the input shallow.
    static constexpr int maxDepth = 512;

private:
    struct Level {
        bool isArray;
        qsizetype index;
        // A key is a view into the input, or into `ownedKey` when it had to
        // be unescaped: each level keeps its own, so the path stays valid.
        QByteArrayView key;
        QByteArray ownedKey;
    };

    void skipSpace();
    char next();
    void expect(Type type);
    void enter(bool isArray);
    [[noreturn]] void mismatch(Type expected);
    QByteArrayView scanNumber(bool &integral);
    QByteArrayView scanStringBytes(bool &plain);
    void decodeEscapes(QByteArrayView raw, QByteArray &out);
    QString textOf(QByteArrayView bytes);

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    std::vector<Level> m_levels;
    QByteArray m_textScratch;
    bool m_firstInContainer = false;
};

// Reads an object: `onKey(key)` reads the value of a key it knows and returns
// true; the value of any other key is skipped.
template <typename OnKey> void readObject(JsonReader &r, OnKey &&onKey)
{
    r.beginObject();
    QByteArrayView key;
    while (r.nextKey(key)) {
        if (!onKey(key))
            r.skipValue();
    }
}

// Decoders of the plain types; records add their own `decode` overloads
// beside them, found by argument-dependent lookup.
inline void decode(JsonReader &r, QString &v) { v = r.readString(); }
inline void decode(JsonReader &r, double &v) { v = r.readDouble(); }
inline void decode(JsonReader &r, qint64 &v) { v = r.readInt(); }
inline void decode(JsonReader &r, bool &v) { v = r.readBool(); }
inline void decode(JsonReader &r, QUuid &v) { v = r.readUuid(); }
inline void decode(JsonReader &r, Date &v) { v = Date{r.readDouble()}; }
inline void decode(JsonReader &r, QByteArray &v) { v = r.readBase64(); }

template <typename T> void decode(JsonReader &r, QList<T> &list)
{
    list.clear();
    r.beginArray();
    while (r.nextElement()) {
        list.emplace_back();
        decode(r, list.back());
    }
}

template <typename T> void decode(JsonReader &r, QMap<QString, T> &map)
{
    map.clear();
    r.beginObject();
    QByteArrayView key;
    while (r.nextKey(key)) {
        const QString name = QString::fromUtf8(key);
        decode(r, map[name]);
    }
}

// A missing key and null both give absent.
template <typename T> void decode(JsonReader &r, std::optional<T> &v)
{
    if (r.skipNull()) {
        v.reset();
        return;
    }
    v.emplace();
    decode(r, *v);
}

} // namespace velmora
