#include "app/window/capped_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace velmora {

CappedScrollArea::CappedScrollArea(int cap, QWidget *parent) : QScrollArea(parent), m_cap(cap)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
}

void CappedScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    // setWidget gives it the window's ground, which a dark sheet must not show.
    content->setAutoFillBackground(false);
}

QSize CappedScrollArea::sizeHint() const
{
    int height = 0;
    if (QWidget *content = widget()) {
        const int width = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
        height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    return {QScrollArea::sizeHint().width(), std::min(std::max(height, 0), m_cap)};
}

QSize CappedScrollArea::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool CappedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content's height follows the width it is given: ask again.
    if (watched == viewport() && event->type() == QEvent::Resize)
        updateGeometry();
    else if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace velmora
