/*
 * Picks a reserved speech locale to give up when another language needs its place, and releases
 * it. makeRoom turns study codes into the engine's locales, lets toRelease choose without side
 * effects, and then releases the choice. The wanted locale itself is not reserved here.
 */
#include "core/transcripts/language_slots.h"

#include "core/transcripts/speech_engine.h"
#include "core/transcripts/speech_locale_reservations.h"

#include <limits>

namespace velmora::LanguageSlots {

std::optional<QString> speechLocale(const SpeechEngine &engine, const QString &code)
{
    return engine.supportedLocale(code);
}

QStringList reserved(const SpeechLocaleReservations &reservations)
{
    return reservations.reserved();
}

bool release(SpeechLocaleReservations &reservations, const QString &locale)
{
    return reservations.release(locale);
}

std::optional<QString> makeRoom(const SpeechEngine &engine, SpeechLocaleReservations &reservations,
                                const QString &code, const QSet<QString> &inUse,
                                const QMap<QString, Date> &lastUsed)
{
    const std::optional<QString> wanted = speechLocale(engine, code);
    if (!wanted)
        return std::nullopt;
    const QStringList current = reserved(reservations);
    // Codes such as "fr" must become locales such as "fr-FR" before they can be compared with the
    // reservations. A code without a locale protects nothing.
    QSet<QString> inUseLocales;
    for (const QString &language : inUse) {
        if (const std::optional<QString> locale = speechLocale(engine, language))
            inUseLocales.insert(*locale);
    }
    const std::optional<QString> choice =
        toRelease(current, *wanted, inUseLocales, lastUsed, SpeechLocaleReservations::maximum);
    // A locale is returned only when its release succeeded.
    if (choice && release(reservations, *choice))
        return choice;
    return std::nullopt;
}

std::optional<QString> toRelease(const QStringList &reserved, const QString &wanted,
                                 const QSet<QString> &inUse, const QMap<QString, Date> &lastUsed,
                                 int limit)
{
    if (reserved.contains(wanted) || reserved.size() < limit)
        return std::nullopt;
    std::optional<QString> choice;
    double choiceUse = 0;
    for (const QString &locale : reserved) {
        if (inUse.contains(locale))
            continue;
        const auto found = lastUsed.constFind(locale);
        // Minus infinity lies before every real date, so a locale without a recorded use goes
        // first.
        const double use = found == lastUsed.cend() ? -std::numeric_limits<double>::infinity()
                                                    : found->secondsSince2001;
        // The first candidate is taken whatever its date, as choiceUse means nothing until then;
        // the strict comparison then leaves ties with the earlier one.
        if (!choice || use < choiceUse) {
            choice = locale;
            choiceUse = use;
        }
    }
    return choice;
}

} // namespace velmora::LanguageSlots
