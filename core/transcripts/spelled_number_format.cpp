#include "core/transcripts/spelled_number_format.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <cmath>

namespace velmora {

struct SpelledNumberFormat::Formatter {
    UNumberFormat *handle = nullptr;
    ~Formatter()
    {
        if (handle)
            unum_close(handle);
    }
};

// ICU wants its own locale id; a tag it cannot read is passed as written.
static QByteArray icuLocale(const QString &language)
{
    const QByteArray tag = language.toUtf8();
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode error = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.constData(), id, sizeof id, &parsed, &error);
    if (U_FAILURE(error) || parsed != tag.size())
        return tag;
    return QByteArray(id);
}

// The language's spell-out rules as text; empty when there are none.
static QString rulesOf(const UNumberFormat *format)
{
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = unum_toPattern(format, false, nullptr, 0, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR || length <= 0)
        return {};
    QString rules(length, Qt::Uninitialized);
    error = U_ZERO_ERROR;
    unum_toPattern(format, false, reinterpret_cast<UChar *>(rules.data()), length, &error);
    return U_SUCCESS(error) ? rules : QString();
}

SpelledNumberFormat::SpelledNumberFormat(const QString &language)
    : m_formatter(std::make_unique<Formatter>())
{
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray locale = icuLocale(language);
    UNumberFormat *format = unum_open(UNUM_SPELLOUT, nullptr, 0, locale.constData(), nullptr, &error);
    if (U_FAILURE(error)) {
        if (format)
            unum_close(format);
        return;
    }
    m_formatter->handle = format;
    // Some languages' rules mark where a word may be hyphenated with soft
    // hyphens (German writes "fünf\u00ADund\u00ADzwanzig"). A transcript
    // has none, and search would stumble over them, so the rules are used
    // without them, for spelling out and for reading back alike.
    QString rules = rulesOf(format);
    if (!rules.contains(QChar(0x00AD)))
        return;
    rules.remove(QChar(0x00AD));
    error = U_ZERO_ERROR;
    UParseError parseError;
    UNumberFormat *plain = unum_open(UNUM_PATTERN_RULEBASED, reinterpret_cast<const UChar *>(rules.utf16()),
                                     int32_t(rules.size()), locale.constData(), &parseError, &error);
    if (U_FAILURE(error)) {
        if (plain)
            unum_close(plain);
        return;
    }
    unum_close(format);
    m_formatter->handle = plain;
}

SpelledNumberFormat::~SpelledNumberFormat() = default;
SpelledNumberFormat::SpelledNumberFormat(SpelledNumberFormat &&) noexcept = default;
SpelledNumberFormat &SpelledNumberFormat::operator=(SpelledNumberFormat &&) noexcept = default;

std::optional<QString> SpelledNumberFormat::spellOut(std::int64_t number) const
{
    if (!m_formatter->handle)
        return std::nullopt;
    UChar buffer[256];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = unum_formatInt64(m_formatter->handle, number, buffer, 256, nullptr, &error);
    if (U_FAILURE(error) || length <= 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

std::optional<double> SpelledNumberFormat::read(const QString &text) const
{
    if (!m_formatter->handle || text.isEmpty())
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    int32_t position = 0;
    const double value = unum_parseDouble(m_formatter->handle, reinterpret_cast<const UChar *>(text.utf16()),
                                          int32_t(text.size()), &position, &error);
    if (U_FAILURE(error) || position != text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace velmora
