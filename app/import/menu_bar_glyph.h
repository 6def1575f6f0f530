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
// The glyph drawn from `glyphFile`, or from `symbolFile` when that cannot
// be read, in `color`; a null icon when neither can.
QIcon make(const QString &glyphFile, const QString &symbolFile, const QColor &color);
} // namespace Internal

} // namespace MenuBarGlyph

} // namespace velmora
