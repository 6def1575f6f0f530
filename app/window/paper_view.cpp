#include "app/window/paper_view.h"

#include "app/design/color.h"

#include <QPainter>

namespace velmora {

void PaperView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Color::paper());
}

} // namespace velmora
