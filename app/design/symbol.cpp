#include "app/design/symbol.h"

#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace velmora {

static QString resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

bool Symbol::exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

QPixmap Symbol::pixmap(const QString &name, qreal size, const QColor &color, qreal devicePixelRatio)
{
    QSvgRenderer renderer(resourcePath(name));
    const int side = int(std::ceil(size * devicePixelRatio));
    if (!renderer.isValid() || side <= 0)
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Keep the shape's coverage, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

void Symbol::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPixmap image = pixmap(name, side, color, ratio);
    if (image.isNull())
        return;
    const QPointF corner(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.drawPixmap(QRectF(corner, QSizeF(side, side)), image, QRectF(image.rect()));
}

} // namespace velmora
