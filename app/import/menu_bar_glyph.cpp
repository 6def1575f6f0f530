#include "app/import/menu_bar_glyph.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace velmora {

static constexpr int side = 18;

// An SVG drawn as a template: only its shape counts, filled with `color`.
static QPixmap drawn(const QString &file, const QColor &color, qreal ratio)
{
    if (!QFile::exists(file))
        return {};
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), color);
    return pixmap;
}

QIcon MenuBarGlyph::Internal::make(const QString &glyphFile, const QString &symbolFile, const QColor &color)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = drawn(glyphFile, color, ratio);
        if (pixmap.isNull())
            pixmap = drawn(symbolFile, color, ratio);
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon MenuBarGlyph::image()
{
    static const QIcon icon = Internal::make(QStringLiteral(":/menubar-template.svg"),
                                             QStringLiteral(":/symbols/waveform.svg"),
                                             QGuiApplication::palette().color(QPalette::WindowText));
    return icon;
}

} // namespace velmora
