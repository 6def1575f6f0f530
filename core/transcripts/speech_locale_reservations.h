#pragma once

#include <QStringList>

namespace velmora {

// The speech locales the program keeps reserved, at most `maximum` of them,
// in the order they were reserved. The recogniser itself has no such notion:
// this is the program's own bookkeeping, kept in the settings, and releasing
// a locale removes no model.
class SpeechLocaleReservations {
public:
    static constexpr int maximum = 5;
    // The settings key of the list.
    static const char *const settingsKey;

    QStringList reserved() const;
    // Adds the locale when it is not yet reserved and there is room; returns
    // whether it is reserved afterwards.
    bool reserve(const QString &locale);
    // Removes the locale with exactly this identifier; false when it was not
    // reserved.
    bool release(const QString &locale);
};

} // namespace velmora
