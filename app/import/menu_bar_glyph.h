#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace velmora {

// The label of the tray item: our glyph, 18 by 18, in the panel's text
// colour, made once and shared.
namespace MenuBarGlyph {

QIcon image();

namespace Internal {
// The symbol `glyph` drawn in `color`, or the symbol `fallback` when the
// first cannot be read; a null icon when neither can.
QIcon make(const QString &glyph, const QString &fallback, const QColor &color);
} // namespace Internal

} // namespace MenuBarGlyph

} // namespace velmora
