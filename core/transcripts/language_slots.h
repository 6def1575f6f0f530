#pragma once

#include "core/study/date.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace velmora {

class SpeechEngine;
class SpeechLocaleReservations;

// The reserved speech languages: mapping a study's language to its speech
// locale, and freeing the reservation used least recently, among those no
// open study needs, when a new language needs one. Locales are BCP-47
// identifiers as the engine gives them. Nothing here fails.
namespace LanguageSlots {

// The engine's supported locale equivalent to a study language code.
std::optional<QString> speechLocale(const SpeechEngine &engine, const QString &code);

QStringList reserved(const SpeechLocaleReservations &reservations);

// Releases the reserved locale with exactly this identifier; false when none
// has it.
bool release(SpeechLocaleReservations &reservations, const QString &locale);

// Frees a reservation for `code` when one is needed and allowed; returns the
// locale released. `inUse` holds study language codes, `lastUsed` locales.
std::optional<QString> makeRoom(const SpeechEngine &engine, SpeechLocaleReservations &reservations,
                                const QString &code, const QSet<QString> &inUse,
                                const QMap<QString, Date> &lastUsed);

// The choice makeRoom relies on: nothing when `wanted` is reserved or there is
// a free reservation; otherwise the reserved locale not in use with the
// earliest last use (a missing entry counts as the distant past; the first
// listed wins a tie).
std::optional<QString> toRelease(const QStringList &reserved, const QString &wanted,
                                 const QSet<QString> &inUse, const QMap<QString, Date> &lastUsed,
                                 int limit);

} // namespace LanguageSlots

} // namespace velmora
