#pragma once

#include <QString>

#include <functional>

namespace velmora {

// One command row of the palette. `key` is the shortcut shown in its chip,
// a label only; empty for none.
struct PaletteAction {
    QString id;
    QString title;
    QString key;
    std::function<void()> run;
};

} // namespace velmora
