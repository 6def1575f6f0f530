#include "app/window/progress_line.h"

#include "app/design/color.h"

#include <QPainter>

#include <cmath>

namespace velmora {

ProgressLine::ProgressLine(std::optional<double> value, QWidget *parent) : QWidget(parent), m_value(value)
{
    setFixedHeight(lineHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::setValue(std::optional<double> value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

double ProgressLine::fraction(std::optional<double> value)
{
    if (!value || !(*value > 0)) // also catches NaN
        return 0;
    return std::min(*value, 1.0);
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    if (!m_value)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width() * fraction(m_value), lineHeight), Color::accentInk());
}

} // namespace velmora
