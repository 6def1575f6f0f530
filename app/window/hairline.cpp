#include "app/window/hairline.h"

#include "app/design/color.h"

#include <QPainter>

#include <algorithm>

namespace velmora {

Hairline::Hairline(QWidget *parent) : QWidget(parent)
{
    // A layout cannot give half a pixel: the widget takes one and paints half.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal Hairline::thickness(const QPaintDevice &device)
{
    // Half a point is one whole device pixel where a point is one pixel.
    return std::max(0.5, 1.0 / device.devicePixelRatioF());
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), thickness(*this)), Color::hairline());
}

} // namespace velmora
