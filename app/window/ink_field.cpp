#include "app/window/ink_field.h"

#include "app/design/color.h"

namespace velmora {

InkField::InkField(const QFont &font, const QString &placeholder, QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setFont(font);
    setPlaceholderText(placeholder);
    setStyleSheet(QStringLiteral("background: transparent"));
}

void InkField::paintEvent(QPaintEvent *event)
{
    QPalette palette = this->palette();
    const QColor ink = Color::ink();
    const QColor muted = Color::muted();
    if (palette.color(QPalette::Text) != ink || palette.color(QPalette::PlaceholderText) != muted) {
        palette.setColor(QPalette::Text, ink);
        palette.setColor(QPalette::PlaceholderText, muted);
        setPalette(palette);
    }
    QLineEdit::paintEvent(event);
}

} // namespace velmora
