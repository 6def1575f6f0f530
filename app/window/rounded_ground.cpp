#include "app/window/rounded_ground.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

RoundedGround::RoundedGround(qreal radius, std::function<QColor()> fill, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(std::move(fill))
{
}

void RoundedGround::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, m_fill());
}

} // namespace velmora
