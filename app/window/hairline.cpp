#include "app/window/hairline.h"

#include "app/design/color.h"

#include <QPainter>

namespace velmora {

Hairline::Hairline(QWidget *parent) : QWidget(parent)
{
    // A layout cannot give half a pixel: the widget takes one and paints half.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 0.5), Color::hairline());
}

} // namespace velmora
