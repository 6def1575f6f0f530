/*
 * Matches language codes to the engine's locales by comparing their parts, ignoring case and the
 * kind of separator.
 */
#include "core/transcripts/speech_engine.h"

namespace velmora {

// " en_US" becomes "en" and "us".
static QStringList subtags(const QString &identifier)
{
    QString normal = identifier.trimmed().toLower();
    normal.replace(QLatin1Char('_'), QLatin1Char('-'));
    return normal.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

std::optional<QString> SpeechEngine::supportedLocale(const QString &code) const
{
    return equivalentLocale(supportedLocales(), code);
}

std::optional<QString> SpeechEngine::equivalentLocale(const QStringList &supported, const QString &code)
{
    const QStringList wanted = subtags(code);
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<QString> sameLanguage;
    for (const QString &locale : supported) {
        const QStringList tags = subtags(locale);
        if (tags.isEmpty() || tags.first() != wanted.first())
            continue;
        // Only a full match ends the search early. With en-US and en-GB supported, "en-GB" passes
        // over en-US, while "en" or "en-AU" falls back to en-US.
        if (tags == wanted)
            return locale;
        if (!sameLanguage)
            sameLanguage = locale;
    }
    return sameLanguage;
}

} // namespace velmora
