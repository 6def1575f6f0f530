/*
 * Paints a rounded card, its ground first and then its edge, in place of what RowButton would
 * draw.
 */
#include "app/inbox_codebook/card_button.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

CardButton::CardButton(qreal radius, std::function<QColor()> fill, std::function<QColor()> edge, QWidget *parent)
    : RowButton(radius, parent), m_cardRadius(radius), m_fill(std::move(fill)), m_edge(std::move(edge))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point in, so the whole edge lies inside the card.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cardRadius, m_cardRadius);
    // The colours are functions asked anew at each paint, so a changed colour shows at the next
    // repaint; an empty function leaves its part out.
    if (m_fill)
        painter.fillPath(shape, m_fill());
    if (m_edge) {
        painter.setPen(QPen(m_edge(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}

} // namespace velmora
