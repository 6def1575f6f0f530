#include "app/window/find_match_delegate.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/window/find_matches.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>

#include <cmath>

namespace velmora {

static QFont whoFont()
{
    return Typeface::system(11.5, QFont::DemiBold);
}

// The interface face's digits are all of one width already.
static QFont timeFont()
{
    return Typeface::system(11);
}

FindMatchDelegate::FindMatchDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FindMatchDelegate::forget()
{
    m_heights.clear();
}

std::unique_ptr<QTextLayout> FindMatchDelegate::layout(const QModelIndex &index, int width) const
{
    const QString context = index.data(Qt::DisplayRole).toString();
    auto layout = std::make_unique<QTextLayout>(context, Typeface::caslon(14));
    const QPoint hit = index.data(FindMatches::hitRole).toPoint();
    if (hit.y() > hit.x()) {
        QTextLayout::FormatRange bold;
        bold.start = hit.x();
        bold.length = hit.y() - hit.x();
        bold.format.setFontWeight(700);
        bold.format.setForeground(Color::accentInk());
        layout->setFormats({bold});
    }
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    const qreal lineWidth = std::max(width - 2 * paddingX - whoWidth - spacing, 20);
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// How far the two columns start below the row's padding, so that both
// stand on the first line's baseline.
struct Offsets {
    qreal who = 0;
    qreal context = 0;
};

static Offsets offsets(const QTextLayout &text)
{
    const qreal whoAscent = QFontMetricsF(whoFont()).ascent();
    const qreal contextAscent = text.lineCount() > 0 ? text.lineAt(0).ascent() : whoAscent;
    const qreal baseline = std::max(whoAscent, contextAscent);
    return {baseline - whoAscent, baseline - contextAscent};
}

int FindMatchDelegate::height(const QModelIndex &index, int width) const
{
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    if (const auto kept = m_heights.constFind(index.row()); kept != m_heights.cend())
        return *kept;
    const std::unique_ptr<QTextLayout> text = layout(index, width);
    const Offsets at = offsets(*text);
    qreal context = 0;
    for (int i = 0; i < text->lineCount(); ++i)
        context = text->lineAt(i).rect().bottom();
    qreal who = QFontMetricsF(whoFont()).height();
    if (!index.data(FindMatches::timeRole).toString().isEmpty())
        who += 1 + QFontMetricsF(timeFont()).height();
    const int height = int(std::ceil(std::max(at.context + context, at.who + who))) + 2 * paddingY;
    m_heights.insert(index.row(), height);
    return height;
}

QSize FindMatchDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.widget ? option.widget->width() : option.rect.width();
    return {width, height(index, width)};
}

void FindMatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QPainterPath ground;
        ground.addRoundedRect(QRectF(row), 6, 6);
        painter->fillPath(ground, Color::chip());
    }
    const int left = row.left() + paddingX;
    const int top = row.top() + paddingY;

    const std::unique_ptr<QTextLayout> text = layout(index, row.width());
    const Offsets at = offsets(*text);

    // Who spoke, and when.
    painter->setFont(whoFont());
    painter->setPen(Color::ink2());
    const QFontMetricsF whoMetrics(whoFont());
    const qreal whoTop = top + at.who;
    painter->drawText(QRectF(left, whoTop, whoWidth, whoMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                      index.data(FindMatches::whoRole).toString());
    const QString time = index.data(FindMatches::timeRole).toString();
    if (!time.isEmpty()) {
        painter->setFont(timeFont());
        painter->setPen(Color::muted());
        painter->drawText(QRectF(left, whoTop + whoMetrics.height() + 1, whoWidth, QFontMetricsF(timeFont()).height()),
                          Qt::AlignLeft | Qt::TextSingleLine, time);
    }

    // The context, in the ink; the hit carries its own colour.
    painter->setPen(Color::ink());
    text->draw(painter, QPointF(left + whoWidth + spacing, top + at.context));
    painter->restore();
}

} // namespace velmora
