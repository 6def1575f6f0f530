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

SpelledNumberFormat::SpelledNumberFormat(const QString &language)
    : m_formatter(std::make_unique<Formatter>())
{
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray locale = icuLocale(language);
    m_formatter->handle = unum_open(UNUM_SPELLOUT, nullptr, 0, locale.constData(), nullptr, &error);
    if (U_FAILURE(error)) {
        if (m_formatter->handle)
            unum_close(m_formatter->handle);
        m_formatter->handle = nullptr;
    }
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
