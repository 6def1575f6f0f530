#include "app/window/row_button.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

RowButton::RowButton(qreal radius, QWidget *parent) : QAbstractButton(parent), m_radius(radius)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RowButton::setGround(std::function<QColor()> ground)
{
    m_ground = std::move(ground);
    update();
}

void RowButton::setSelected(bool selected)
{
    if (selected != isChecked())
        setChecked(selected);
}

QSize RowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

QSize RowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

bool RowButton::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int RowButton::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void RowButton::paintEvent(QPaintEvent *)
{
    if (!m_ground)
        return;
    const QColor ground = m_ground();
    if (ground.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, ground);
}

} // namespace velmora
