#include "app/design/card_ground.h"

#include "app/design/color.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

void CardGround::paint(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill)
{
    // Half a point in, so the whole stroke lies inside the card.
    QPainterPath card;
    card.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(card, fill);
    painter.setPen(QPen(Color::hairline(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(card);
    painter.restore();
}

} // namespace velmora
