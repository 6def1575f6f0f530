/*
 * Keeps a small list of locales in QSettings. Nothing is cached: each call reads the stored list
 * anew, and a change writes the whole list back.
 */
#include "core/transcripts/speech_locale_reservations.h"

#include <QSettings>

namespace velmora {

const char *const SpeechLocaleReservations::settingsKey = "reservedSpeechLocales";

QStringList SpeechLocaleReservations::reserved() const
{
    return QSettings().value(QLatin1String(settingsKey)).toStringList();
}

bool SpeechLocaleReservations::reserve(const QString &locale)
{
    QStringList list = reserved();
    if (list.contains(locale))
        return true;
    // Tested after the duplicate check, so a full list still answers true for a locale it already
    // holds.
    if (list.size() >= maximum)
        return false;
    list.append(locale);
    QSettings().setValue(QLatin1String(settingsKey), list);
    return true;
}

bool SpeechLocaleReservations::release(const QString &locale)
{
    QStringList list = reserved();
    if (!list.removeOne(locale))
        return false;
    QSettings settings;
    // An emptied list drops its key; reserved() reads a missing key as an empty list too.
    if (list.isEmpty())
        settings.remove(QLatin1String(settingsKey));
    else
        settings.setValue(QLatin1String(settingsKey), list);
    return true;
}

} // namespace velmora
