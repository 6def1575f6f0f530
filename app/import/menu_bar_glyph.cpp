#include "app/import/menu_bar_glyph.h"

#include "app/design/symbol.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

namespace velmora {

QIcon MenuBarGlyph::Internal::make(const QString &glyph, const QString &fallback, const QColor &color)
{
    // Drawn as a template: only the shape counts, filled with the colour.
    constexpr qreal side = 18;
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = Symbol::pixmap(glyph, side, color, ratio);
        if (pixmap.isNull())
            pixmap = Symbol::pixmap(fallback, side, color, ratio);
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon MenuBarGlyph::image()
{
    // The panel is drawn by the desktop in its own theme, which the
    // application's palette follows.
    static const QIcon icon = Internal::make(QStringLiteral("menubar-template"), QStringLiteral("waveform"),
                                             QGuiApplication::palette().color(QPalette::WindowText));
    return icon;
}

} // namespace velmora
