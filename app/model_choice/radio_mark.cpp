/*
 * Draws a radio mark, either as a small widget or straight into another widget's painter. Both go
 * through the static paint(), so they look the same.
 */
#include "app/model_choice/radio_mark.h"

#include "app/design/color.h"

#include <QPainter>

namespace velmora {

RadioMark::RadioMark(QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadioMark::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void RadioMark::paint(QPainter &painter, const QRectF &rect, bool on)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    // The 1.5 wide stroke is centred on the path, so the ring is inset by half of it. In a square
    // of 16 the ring is 14.5 across and its outer edge just fits.
    const QRectF ring(rect.center().x() - side / 2 + 0.75, rect.center().y() - side / 2 + 0.75, side - 1.5, side - 1.5);
    const QColor ink = on ? Color::accentInk() : Color::muted();
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(ring.center(), side * 0.25, side * 0.25);
    }
    painter.restore();
}

void RadioMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_on);
}

} // namespace velmora
