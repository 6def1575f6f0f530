#include "app/design/ink_label.h"

namespace velmora {

InkLabel::InkLabel(const QString &text, const QFont &font, std::function<QColor()> ink, QWidget *parent)
    : QLabel(text, parent), m_ink(std::move(ink))
{
    // Names and reasons come from researchers and files: never markup.
    setTextFormat(Qt::PlainText);
    setFont(font);
    // Inside a button a label would draw in the button-text role.
    setForegroundRole(QPalette::WindowText);
}

void InkLabel::setInk(std::function<QColor()> ink)
{
    m_ink = std::move(ink);
    update();
}

void InkLabel::paintEvent(QPaintEvent *event)
{
    if (m_ink) {
        QPalette palette = this->palette();
        const QColor ink = m_ink();
        if (palette.color(QPalette::WindowText) != ink) {
            palette.setColor(QPalette::WindowText, ink);
            // Only on a change: the new palette asks for one more paint.
            setPalette(palette);
        }
    }
    QLabel::paintEvent(event);
}

} // namespace velmora
