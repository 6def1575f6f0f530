/*
 * Shows wrapped text by building a fresh QTextLayout for each measurement and each painting. Both
 * go through layOut, so the height reported to the parent's layout matches what is drawn.
 */
#include "app/reader/formatted_label.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace velmora {

FormattedLabel::FormattedLabel(const QFont &font, std::function<QColor()> ink, QWidget *parent)
    : QWidget(parent), m_font(font), m_ink(std::move(ink))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FormattedLabel::setText(const QString &text, const QList<Stretch> &semibold)
{
    m_text = text;
    m_semibold = semibold;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Fills the caller's layout, which can be drawn afterwards, and stacks the lines from y = 0; the
// sum of their heights is the result.
qreal FormattedLabel::layOut(QTextLayout &layout, qreal width) const
{
    layout.setText(m_text);
    layout.setFont(m_font);
    QList<QTextLayout::FormatRange> formats;
    for (const Stretch &stretch : m_semibold) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(stretch.from);
        range.length = static_cast<int>(stretch.length);
        range.format.setFontWeight(QFont::DemiBold);
        formats.append(range);
    }
    layout.setFormats(formats);
    QTextOption option;
    // A word longer than the line is broken inside rather than running out of the widget.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least 1, so that a zero or negative width still gives a usable line.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int FormattedLabel::heightForWidth(int width) const
{
    QTextLayout layout;
    return static_cast<int>(std::ceil(layOut(layout, width)));
}

QSize FormattedLabel::sizeHint() const
{
    QTextLayout layout;
    // Wide enough for ordinary text not to wrap, so maximumWidth gives its natural width.
    layOut(layout, 1e6);
    return {static_cast<int>(std::ceil(layout.maximumWidth())), heightForWidth(width() > 0 ? width() : 400)};
}

QSize FormattedLabel::minimumSizeHint() const
{
    return {40, heightForWidth(width() > 0 ? width() : 400)};
}

void FormattedLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    layOut(layout, width());
    QPainter painter(this);
    // The colour is asked for at each painting, so a repaint is enough to pick up a change.
    painter.setPen(m_ink());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace velmora
