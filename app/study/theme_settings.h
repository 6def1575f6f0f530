#pragma once

#include <QSet>
#include <QString>

namespace velmora {

// The theme-model settings as they stand at one moment, read in one go, so
// that a model can be made from them, or from a copy with a few fields
// changed, without writing anything back. Texts are as stored: a missing
// choice reads "thisMac", a missing provider "anthropic", any other missing
// key the empty text.
struct ThemeSettings {
    QString choice;
    QString provider;
    QString accountModel;
    QString otherURL;
    QString localModel;
    QString localServer;
    // The provider raw values whose consent key holds true.
    QSet<QString> consented;

    static ThemeSettings read();

    bool operator==(const ThemeSettings &) const = default;
};

} // namespace velmora
