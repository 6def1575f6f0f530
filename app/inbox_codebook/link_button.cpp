/*
 * Sizes and paints a text button, optionally with a chevron in front. sizeHint and paintEvent both
 * take the chevron's room from chevronWidth, so the text starts where the size hint assumed. The
 * ink function is called at each paint, so it must hold a callable.
 */
#include "app/inbox_codebook/link_button.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

LinkButton::LinkButton(const QString &text, const QFont &font, std::function<QColor()> ink, bool back,
                       QWidget *parent)
    : QAbstractButton(parent), m_ink(std::move(ink)), m_back(back)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal LinkButton::chevronWidth() const
{
    return m_back ? QFontMetricsF(font()).height() * 0.6 : 0;
}

// With a font height of 15 the chevron takes 9; a text of 50.3 then gives 59.3, rounded up to 60,
// plus 2, so the button is 62 wide and 19 high.
QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(chevronWidth() + metrics.horizontalAdvance(text()))) + 2,
            static_cast<int>(std::ceil(metrics.height())) + 4};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_ink();
    const QRectF bounds = QRectF(rect());
    if (m_back) {
        // The chevron scales with the x-height: at 8 its tip lies at x 1.6 and its arms end at
        // 5.6, 4 above and below the middle.
        const qreal size = QFontMetricsF(font()).xHeight();
        const qreal middle = bounds.center().y();
        QPainterPath chevron;
        chevron.moveTo(size * 0.7, middle - size / 2);
        chevron.lineTo(size * 0.2, middle);
        chevron.lineTo(size * 0.7, middle + size / 2);
        painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(bounds.adjusted(chevronWidth(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace velmora
