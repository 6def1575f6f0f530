#include "core/study/json_reader.h"

#include "core/study/text_kit.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

static const char *typeName(JsonReader::Type type)
{
    switch (type) {
    case JsonReader::Type::null: return "null";
    case JsonReader::Type::boolean: return "a boolean";
    case JsonReader::Type::number: return "a number";
    case JsonReader::Type::string: return "a string";
    case JsonReader::Type::array: return "an array";
    case JsonReader::Type::object: return "a dictionary";
    }
    return "a value";
}

static const char *expectedName(JsonReader::Type type)
{
    switch (type) {
    case JsonReader::Type::null: return "Null";
    case JsonReader::Type::boolean: return "Bool";
    case JsonReader::Type::number: return "Number";
    case JsonReader::Type::string: return "String";
    case JsonReader::Type::array: return "Array";
    case JsonReader::Type::object: return "Dictionary";
    }
    return "Value";
}

JsonReader::JsonReader(QByteArrayView json)
    : m_begin(json.data()), m_pos(json.data()), m_end(json.data() + json.size())
{
    m_levels.reserve(16);
}

QString JsonReader::path() const
{
    QString out;
    for (const Level &level : m_levels) {
        if (level.isArray) {
            if (level.index >= 0)
                out += QLatin1Char('[') + QString::number(level.index) + QLatin1Char(']');
        } else if (!level.key.isNull()) {
            if (!out.isEmpty())
                out += QLatin1Char('.');
            out += QString::fromUtf8(level.key);
        }
    }
    return out;
}

void JsonReader::fail(DecodingError::Kind kind, const QString &description) const
{
    throw DecodingError(kind, path(), description);
}

void JsonReader::require(unsigned seen, std::initializer_list<const char *> names) const
{
    unsigned bit = 1;
    for (const char *name : names) {
        if (!(seen & bit))
            fail(DecodingError::Kind::keyNotFound,
                 QStringLiteral("No value associated with key \"%1\".").arg(QLatin1String(name)));
        bit <<= 1;
    }
}

[[noreturn]] static void syntaxError(const JsonReader &r, const char *begin, const char *at, const char *what)
{
    r.fail(DecodingError::Kind::dataCorrupted,
           QStringLiteral("The given data was not valid JSON: %1 at byte %2.")
               .arg(QLatin1String(what))
               .arg(at - begin));
}

void JsonReader::skipSpace()
{
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
        ++m_pos;
}

JsonReader::Type JsonReader::peek()
{
    skipSpace();
    if (m_pos >= m_end)
        syntaxError(*this, m_begin, m_pos, "unexpected end of data");
    switch (*m_pos) {
    case '{': return Type::object;
    case '[': return Type::array;
    case '"': return Type::string;
    case 't':
    case 'f': return Type::boolean;
    case 'n': return Type::null;
    default:
        if (*m_pos == '-' || (*m_pos >= '0' && *m_pos <= '9'))
            return Type::number;
    }
    syntaxError(*this, m_begin, m_pos, "unexpected character");
}

void JsonReader::mismatch(Type expected)
{
    const Type found = peek();
    if (found == Type::null)
        fail(DecodingError::Kind::valueNotFound,
             QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(expectedName(expected))));
    fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode %1 but found %2 instead.")
                                                .arg(QLatin1String(expectedName(expected)),
                                                     QLatin1String(typeName(found))));
}

void JsonReader::expect(Type type)
{
    if (peek() != type)
        mismatch(type);
}

static bool consumeLiteral(const char *&pos, const char *end, const char *literal)
{
    const size_t n = std::strlen(literal);
    if (size_t(end - pos) < n || std::memcmp(pos, literal, n) != 0)
        return false;
    pos += n;
    return true;
}

bool JsonReader::skipNull()
{
    if (peek() != Type::null)
        return false;
    if (!consumeLiteral(m_pos, m_end, "null"))
        syntaxError(*this, m_begin, m_pos, "invalid literal");
    return true;
}

void JsonReader::enter(bool isArray)
{
    if (m_levels.size() >= size_t(maxDepth))
        syntaxError(*this, m_begin, m_pos, "nested too deeply");
    ++m_pos;
    m_levels.push_back(Level{isArray, -1, QByteArrayView(), QByteArray()});
    m_firstInContainer = true;
}

void JsonReader::beginObject()
{
    expect(Type::object);
    enter(false);
}

bool JsonReader::nextKey(QByteArrayView &key)
{
    skipSpace();
    if (m_pos >= m_end)
        syntaxError(*this, m_begin, m_pos, "unterminated object");
    if (*m_pos == '}') {
        ++m_pos;
        m_levels.pop_back();
        m_firstInContainer = false;
        return false;
    }
    if (!m_firstInContainer) {
        if (*m_pos != ',')
            syntaxError(*this, m_begin, m_pos, "expected ',' or '}'");
        ++m_pos;
        skipSpace();
    }
    m_firstInContainer = false;
    if (m_pos >= m_end || *m_pos != '"')
        syntaxError(*this, m_begin, m_pos, "expected a key");
    bool plain = true;
    const QByteArrayView raw = scanStringBytes(plain);
    Level &level = m_levels.back();
    if (plain) {
        level.key = raw;
    } else {
        // Keys are text like any other: bytes that are not UTF-8 make the
        // file unreadable rather than being dropped or replaced.
        QByteArray unescaped;
        decodeEscapes(raw, unescaped);
        if (!TextKit::decodeUtf8(unescaped))
            fail(DecodingError::Kind::dataCorrupted, QStringLiteral("The given data was not valid UTF-8 text."));
        level.ownedKey = std::move(unescaped);
        level.key = level.ownedKey;
    }
    key = level.key;
    skipSpace();
    if (m_pos >= m_end || *m_pos != ':')
        syntaxError(*this, m_begin, m_pos, "expected ':'");
    ++m_pos;
    return true;
}

void JsonReader::beginArray()
{
    expect(Type::array);
    enter(true);
}

bool JsonReader::nextElement()
{
    skipSpace();
    if (m_pos >= m_end)
        syntaxError(*this, m_begin, m_pos, "unterminated array");
    if (*m_pos == ']') {
        ++m_pos;
        m_levels.pop_back();
        m_firstInContainer = false;
        return false;
    }
    if (!m_firstInContainer) {
        if (*m_pos != ',')
            syntaxError(*this, m_begin, m_pos, "expected ',' or ']'");
        ++m_pos;
    }
    m_firstInContainer = false;
    ++m_levels.back().index;
    return true;
}

// Scans a string token starting at its opening quote and returns the bytes
// between the quotes; `plain` says whether they hold no escape and no
// byte above ASCII.
QByteArrayView JsonReader::scanStringBytes(bool &plain)
{
    const char *start = ++m_pos;
    plain = true;
    while (m_pos < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_pos);
        if (c == '"') {
            const QByteArrayView raw(start, m_pos - start);
            ++m_pos;
            m_firstInContainer = false;
            return raw;
        }
        if (c == '\\') {
            plain = false;
            if (++m_pos >= m_end)
                break;
        } else if (c < 0x20) {
            syntaxError(*this, m_begin, m_pos, "unescaped control character in a string");
        } else if (c >= 0x80) {
            plain = false;
        }
        ++m_pos;
    }
    syntaxError(*this, m_begin, m_pos, "unterminated string");
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

static void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Resolves the escapes of a string's raw bytes into UTF-8.
void JsonReader::decodeEscapes(QByteArrayView raw, QByteArray &out)
{
    out.clear();
    const char *p = raw.data();
    const char *end = p + raw.size();
    auto readHex4 = [&](const char *at) -> int {
        if (end - at < 4)
            syntaxError(*this, m_begin, at, "bad \\u escape");
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(at[i]);
            if (h < 0)
                syntaxError(*this, m_begin, at, "bad \\u escape");
            v = v * 16 + h;
        }
        return v;
    };
    while (p < end) {
        if (*p != '\\') {
            out.append(*p++);
            continue;
        }
        ++p;
        switch (*p) {
        case '"': out.append('"'); break;
        case '\\': out.append('\\'); break;
        case '/': out.append('/'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'u': {
            char32_t cp = char32_t(readHex4(p + 1));
            p += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF && end - p >= 7 && p[1] == '\\' && p[2] == 'u') {
                const int low = readHex4(p + 3);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + char32_t(low - 0xDC00);
                    p += 6;
                }
            }
            if (cp >= 0xD800 && cp <= 0xDFFF)
                syntaxError(*this, m_begin, p, "unpaired surrogate in a \\u escape");
            appendUtf8(out, cp);
            break;
        }
        default:
            syntaxError(*this, m_begin, p, "bad escape");
        }
        ++p;
    }
}

QString JsonReader::textOf(QByteArrayView bytes)
{
    std::optional<QString> text = TextKit::decodeUtf8(bytes);
    if (!text)
        fail(DecodingError::Kind::dataCorrupted, QStringLiteral("The given data was not valid UTF-8 text."));
    return std::move(*text);
}

QString JsonReader::readString()
{
    expect(Type::string);
    bool plain = true;
    const QByteArrayView raw = scanStringBytes(plain);
    if (plain)
        return QString::fromLatin1(raw);
    decodeEscapes(raw, m_textScratch);
    return textOf(m_textScratch);
}

// Scans a number token by JSON's grammar; `integral` is false when it has a
// fraction or an exponent.
QByteArrayView JsonReader::scanNumber(bool &integral)
{
    const char *start = m_pos;
    integral = true;
    auto digits = [&] {
        const char *d = m_pos;
        while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9')
            ++m_pos;
        return m_pos > d;
    };
    if (m_pos < m_end && *m_pos == '-')
        ++m_pos;
    if (m_pos < m_end && *m_pos == '0') {
        ++m_pos;
    } else if (!digits()) {
        syntaxError(*this, m_begin, m_pos, "malformed number");
    }
    if (m_pos < m_end && *m_pos == '.') {
        ++m_pos;
        integral = false;
        if (!digits())
            syntaxError(*this, m_begin, m_pos, "malformed number");
    }
    if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
        ++m_pos;
        integral = false;
        if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-'))
            ++m_pos;
        if (!digits())
            syntaxError(*this, m_begin, m_pos, "malformed number");
    }
    return QByteArrayView(start, m_pos - start);
}

double JsonReader::readDouble()
{
    expect(Type::number);
    bool integral = true;
    const QByteArrayView token = scanNumber(integral);
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value))
        fail(DecodingError::Kind::dataCorrupted,
             QStringLiteral("Number %1 is not representable.").arg(QString::fromLatin1(token)));
    m_firstInContainer = false;
    return value;
}

// The exact value of a JSON number token as a 64-bit integer, or nothing
// when it has a non-zero fractional part or does not fit. Works on the
// decimal digits, never through a double, so that no digit is lost and
// "2.000000000000000000001" is not taken for 2.
static std::optional<qint64> exactInteger(QByteArrayView token)
{
    const char *p = token.data();
    const char *end = p + token.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    // Significant digits of integer and fraction parts, and the power of ten
    // that the last of them stands for.
    QByteArray digits;
    qint64 exponent = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        digits.append(*p);
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
            digits.append(*p);
            --exponent;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        qint64 e = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            e = std::min<qint64>(e * 10 + (*p - '0'), qint64(1) << 40); // saturates far beyond any use
        exponent += negativeExponent ? -e : e;
    }
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    qsizetype last = digits.size();
    while (last > first && digits[last - 1] == '0') {
        --last;
        ++exponent;
    }
    if (first == last)
        return 0;
    if (exponent < 0 || (last - first) + exponent > 19)
        return std::nullopt;
    // At most 19 digits: the magnitude fits in an unsigned 64-bit integer.
    quint64 magnitude = 0;
    for (qsizetype i = first; i < last; ++i)
        magnitude = magnitude * 10 + quint64(digits[i] - '0');
    for (qint64 i = 0; i < exponent; ++i)
        magnitude *= 10;
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

qint64 JsonReader::readInt()
{
    expect(Type::number);
    bool integral = true;
    const QByteArrayView token = scanNumber(integral);
    m_firstInContainer = false;
    const std::optional<qint64> value = exactInteger(token);
    if (!value)
        fail(DecodingError::Kind::dataCorrupted,
             QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(QString::fromLatin1(token)));
    return *value;
}

bool JsonReader::readBool()
{
    expect(Type::boolean);
    if (consumeLiteral(m_pos, m_end, "true"))
        return true;
    if (consumeLiteral(m_pos, m_end, "false"))
        return false;
    syntaxError(*this, m_begin, m_pos, "invalid literal");
}

QUuid JsonReader::readUuid()
{
    const QString text = readString();
    // Only the canonical 8-4-4-4-12 form, in either case.
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        fail(DecodingError::Kind::dataCorrupted,
             QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return uuid;
}

QByteArray JsonReader::readBase64()
{
    const QString text = readString();
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0)
        fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Encountered Data is not valid Base64."));
    return std::move(decoded.decoded);
}

// Skips one value of any shape without recursion: the open containers are
// the reader's own levels, so a failure inside still reports its path.
QByteArray JsonReader::rawValue()
{
    skipSpace();
    const char *start = m_pos;
    skipValue();
    QByteArray raw;
    raw.reserve(m_pos - start);
    bool inString = false;
    for (const char *p = start; p < m_pos; ++p) {
        const char c = *p;
        if (inString) {
            raw.append(c);
            if (c == '\\' && p + 1 < m_pos)
                raw.append(*++p);
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            raw.append(c);
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            raw.append(c);
        }
    }
    return raw;
}

void JsonReader::skipValue()
{
    const size_t base = m_levels.size();
    do {
        if (m_levels.size() > base) {
            QByteArrayView key;
            const bool more = m_levels.back().isArray ? nextElement() : nextKey(key);
            if (!more)
                continue;
        }
        switch (peek()) {
        case Type::null:
            skipNull();
            break;
        case Type::boolean:
            readBool();
            break;
        case Type::number: {
            bool integral = true;
            scanNumber(integral);
            m_firstInContainer = false;
            break;
        }
        case Type::string: {
            bool plain = true;
            const QByteArrayView raw = scanStringBytes(plain);
            if (!plain) {
                decodeEscapes(raw, m_textScratch);
                textOf(m_textScratch);
            }
            break;
        }
        case Type::array:
            beginArray();
            break;
        case Type::object:
            beginObject();
            break;
        }
    } while (m_levels.size() > base);
}

void JsonReader::finish()
{
    skipSpace();
    if (m_pos != m_end)
        syntaxError(*this, m_begin, m_pos, "garbage after the document");
}

} // namespace velmora
