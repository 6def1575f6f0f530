#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace velmora {

// The ground of a card: a rounded rectangle in its fill, outlined by a
// 1-point hairline drawn inside its edge.
namespace CardGround {
void paint(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill);
} // namespace CardGround

} // namespace velmora
