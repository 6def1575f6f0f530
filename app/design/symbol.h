#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora {

// The small drawn symbols of the views ("lock", "plus", "waveform", ...):
// our own one-colour SVGs among the compiled-in resources, tinted with the
// colour they are drawn in, so they follow the appearance like text does.
namespace Symbol {

// Whether a symbol of that name ships.
bool exists(const QString &name);

// The symbol filling `size` logical pixels in `color`, for a device of
// `devicePixelRatio`. A null pixmap when no symbol has that name.
QPixmap pixmap(const QString &name, qreal size, const QColor &color, qreal devicePixelRatio = 1);

// Draws the symbol centred in `rect`, as large as fits, in `color`.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

} // namespace Symbol

} // namespace velmora
