#include "app/window/tone_label.h"

#include <QPalette>

namespace velmora {

ToneLabel::ToneLabel(const QString &text, const QFont &font, std::function<QColor()> tone, QWidget *parent)
    : QLabel(parent), m_tone(std::move(tone))
{
    // Names, roles, reasons and answers show as typed, never as markup.
    setTextFormat(Qt::PlainText);
    setFont(font);
    setText(text);
}

void ToneLabel::setTone(std::function<QColor()> tone)
{
    m_tone = std::move(tone);
    update();
}

void ToneLabel::paintEvent(QPaintEvent *event)
{
    QPalette palette = this->palette();
    const QColor colour = m_tone();
    if (palette.color(QPalette::WindowText) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        setPalette(palette);
    }
    QLabel::paintEvent(event);
}

} // namespace velmora
