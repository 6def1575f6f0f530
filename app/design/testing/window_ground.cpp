#include "app/design/testing/window_ground.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace velmora::testing_support {

qsizetype windowColouredPixels(QWidget &widget)
{
    const QPalette before = QApplication::palette();
    const QColor mark(255, 0, 255);
    QPalette marked = before;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        marked.setColor(group, QPalette::Window, mark);
    QApplication::setPalette(marked);
    // The palette and any pending layout reach the widgets through events.
    QCoreApplication::processEvents();
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    qsizetype count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            count += shot.pixelColor(x, y) == mark;
    }
    return count;
}

} // namespace velmora::testing_support
