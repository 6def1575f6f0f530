/*
 * Gives notices a padded row to fill through `row()` and paints the ground behind it.
 */
#include "app/reader/notice_bar_ground.h"

#include "app/design/color.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velmora {

NoticeBarGround::NoticeBarGround(int spacing, int verticalPadding, QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(sidePadding, verticalPadding, sidePadding, verticalPadding);
    m_row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void NoticeBarGround::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::sidebarGround());
    // Painted after the ground so it stays visible; at height 40 it covers 39.5 to 40.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Color::hairline());
}

} // namespace velmora
