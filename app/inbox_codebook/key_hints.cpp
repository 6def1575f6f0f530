/*
 * Paints a fixed row of key and label pairs, centred under a hairline, and joins the same pairs
 * into the accessible name. The pairs are set in the constructor, and nothing here changes them
 * afterwards. rowWidth measures them with the two fonts the painter uses, so the width reported to
 * the layout and the starting point of the drawing come from the same sum.
 */
#include "app/inbox_codebook/key_hints.h"

#include "app/design/color.h"
#include "app/design/typeface.h"

#include <QFontMetrics>
#include <QPainter>

namespace velmora {

static QFont keyFont() { return Typeface::system(12, QFont::DemiBold); }
static QFont labelFont() { return Typeface::system(12); }

KeyHints::KeyHints(QList<Hint> items, QWidget *parent) : QWidget(parent), m_items(std::move(items))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight + 1);
    QStringList spoken;
    for (const Hint &hint : m_items)
        spoken.append(hint.first + u' ' + hint.second);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

int KeyHints::rowWidth() const
{
    const QFontMetrics key(keyFont()), label(labelFont());
    int width = 0;
    for (const Hint &hint : m_items)
        width += key.horizontalAdvance(hint.first) + label.horizontalAdvance(u' ' + hint.second);
    // Gaps stand between hints, so three hints add 2 * 26 = 52; without the test an empty list
    // would add -26.
    if (!m_items.isEmpty())
        width += hintGap * static_cast<int>(m_items.size() - 1);
    return width;
}

QSize KeyHints::sizeHint() const
{
    return {rowWidth(), rowHeight + 1};
}

QSize KeyHints::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the strip below its row.
    return {0, rowHeight + 1};
}

void KeyHints::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 0.5), Color::hairline());
    const QFontMetrics key(keyFont()), label(labelFont());
    // Negative when the widget is narrower than the row, which then runs over both edges equally:
    // a row of 340 in a width of 300 starts at -20.
    qreal x = (width() - rowWidth()) / 2.0;
    const QRectF row(0, 0.5, width(), rowHeight);
    for (const Hint &hint : m_items) {
        const int keyWidth = key.horizontalAdvance(hint.first);
        const QString rest = u' ' + hint.second;
        const int labelWidth = label.horizontalAdvance(rest);
        painter.setFont(keyFont());
        painter.setPen(Color::ink2());
        painter.drawText(QRectF(x, row.top(), keyWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter, hint.first);
        painter.setFont(labelFont());
        painter.setPen(Color::muted());
        painter.drawText(QRectF(x + keyWidth, row.top(), labelWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         rest);
        x += keyWidth + labelWidth + hintGap;
    }
}

} // namespace velmora
