#include "core/study/json_writer.h"

#include "core/study/encoding_error.h"

#include <charconv>
#include <cmath>

namespace velmora {

JsonWriter::JsonWriter()
{
    m_out.reserve(4096);
}

void JsonWriter::separate()
{
    if (!m_first)
        m_out.append(',');
    m_first = false;
}

void JsonWriter::beginObject()
{
    separate();
    m_out.append('{');
    m_first = true;
}

void JsonWriter::endObject()
{
    m_out.append('}');
    m_first = false;
}

void JsonWriter::beginArray()
{
    separate();
    m_out.append('[');
    m_first = true;
}

void JsonWriter::endArray()
{
    m_out.append(']');
    m_first = false;
}

void JsonWriter::raw(const QByteArray &json)
{
    separate();
    m_out.append(json);
}

void JsonWriter::key(const char *name)
{
    separate();
    m_out.append('"').append(name).append("\":");
    // The value that follows needs no comma.
    m_first = true;
}

void JsonWriter::key(const QString &name)
{
    separate();
    appendString(name.constData(), name.size());
    m_out.append(':');
    m_first = true;
}

void JsonWriter::value(const QString &text)
{
    separate();
    appendString(text.constData(), text.size());
}

void JsonWriter::appendString(const QChar *text, qsizetype size)
{
    static const char hex[] = "0123456789abcdef";
    m_out.append('"');
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // Hand the non-ASCII run to Qt's UTF-8 encoder in one piece.
            qsizetype j = i;
            while (j < size && text[j].unicode() >= 0x80)
                ++j;
            m_out.append(QStringView(text + i, j - i).toUtf8());
            i = j;
            continue;
        }
        switch (c) {
        case '"': m_out.append("\\\""); break;
        case '\\': m_out.append("\\\\"); break;
        case '\n': m_out.append("\\n"); break;
        case '\r': m_out.append("\\r"); break;
        case '\t': m_out.append("\\t"); break;
        case '\b': m_out.append("\\b"); break;
        case '\f': m_out.append("\\f"); break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                m_out.append(escape, sizeof escape);
            } else {
                m_out.append(char(c));
            }
        }
        ++i;
    }
    m_out.append('"');
}

void JsonWriter::value(double number)
{
    if (!std::isfinite(number))
        throw EncodingError(QStringLiteral("Unable to encode %1 directly in JSON.").arg(number));
    separate();
    char buffer[32];
    // Shortest form that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, result.ptr - buffer);
}

void JsonWriter::value(int number)
{
    value(qint64(number));
}

void JsonWriter::value(qint64 number)
{
    separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, result.ptr - buffer);
}

void JsonWriter::value(bool flag)
{
    separate();
    m_out.append(flag ? "true" : "false");
}

void JsonWriter::value(const QUuid &uuid)
{
    separate();
    m_out.append('"').append(uuid.toByteArray(QUuid::WithoutBraces).toUpper()).append('"');
}

void JsonWriter::value(const Date &date)
{
    value(date.secondsSince2001);
}

void JsonWriter::base64(const QByteArray &bytes)
{
    separate();
    m_out.append('"').append(bytes.toBase64()).append('"');
}

} // namespace velmora
