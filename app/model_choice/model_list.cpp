/*
 * Lays out, paints and hit-tests a scrolling list of rows without a widget for each. relayout()
 * turns the rows into a sorted list of tops, m_tops, measured from the start of the content;
 * painting and clicking search that list and use the scroll bar's value to get to and from
 * viewport positions. m_tops must have one entry for each row, so rows change only through
 * setRows(), which lays them out again.
 */
#include "app/model_choice/model_list.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/model_choice/radio_mark.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace velmora {

// Padding lies inside a row on all four sides; spacing is the gap between two rows.
static constexpr int padding = 10;
static constexpr int spacing = 4;

// Used both to measure and to paint the small text, so that row heights match what is drawn.
static QFont lineFont()
{
    return Typeface::system(11.5);
}

// The viewport isn't filled, so the page's own background shows between the rows. The height
// policy is fixed because relayout() sets the height from the content.
ModelList::ModelList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Leaves the chosen name alone, so a model listed again is marked again without another
// setChosen().
void ModelList::setRows(QList<Row> rows)
{
    m_rows = std::move(rows);
    relayout();
}

// A mark doesn't change a row's height, so a repaint is enough and no new layout is needed.
void ModelList::setChosen(const QString &name)
{
    if (name == m_chosen)
        return;
    m_chosen = name;
    viewport()->update();
}

// Compares names, so rows that share the chosen name are all marked; an index out of range is
// simply not marked.
bool ModelList::isMarked(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).name == m_chosen;
}

QFont ModelList::titleFont(const Row &row) const
{
    QFont font = Typeface::system(13, QFont::DemiBold);
    if (row.monospaced)
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    return font;
}

int ModelList::rowHeight(const Row &row) const
{
    // Rows differ only by their face and whether they have a line: measure
    // each of the four kinds once.
    int &known = m_heights[(row.monospaced ? 2 : 0) + (row.detail.isEmpty() ? 0 : 1)];
    if (known < 0) {
        known = 2 * padding + QFontMetrics(titleFont(row)).height();
        if (!row.detail.isEmpty())
            known += 2 + QFontMetrics(lineFont()).height();
    }
    return known;
}

// Counts to the bottom of the last row, so no gap follows it.
int ModelList::contentHeight() const
{
    if (m_tops.isEmpty())
        return 0;
    return m_tops.constLast() + rowHeight(m_rows.constLast());
}

void ModelList::relayout()
{
    m_tops.clear();
    m_tops.reserve(m_rows.size());
    // Forgets the measured heights, so each new set of rows is measured afresh.
    std::fill(std::begin(m_heights), std::end(m_heights), -1);
    int top = 0;
    for (const Row &row : std::as_const(m_rows)) {
        m_tops.append(top);
        // Rows 52, 52 and 36 high get the tops 0, 56 and 112, and the content is 148 high.
        top += rowHeight(row) + spacing;
    }
    const int content = contentHeight();
    // Comes before the scroll range is set, because the range depends on the viewport's height;
    // resizeEvent() sets it again whenever that changes. Content 300 high in a viewport of 220
    // scrolls from 0 to 80.
    setFixedHeight(std::min(content, maxHeight));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    updateGeometry();
    viewport()->update();
}

QRect ModelList::rowRect(qsizetype row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return QRect(0, m_tops.at(row) - verticalScrollBar()->value(), viewport()->width(), rowHeight(m_rows.at(row)));
}

QSize ModelList::sizeHint() const
{
    return {400, std::min(contentHeight(), maxHeight)};
}

QSize ModelList::minimumSizeHint() const
{
    return {100, std::min(contentHeight(), maxHeight)};
}

void ModelList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void ModelList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    const int bottom = offset + viewport()->height();
    // Finds the first row that starts below the scroll offset; the row before it is the first that
    // can be in view. With tops 0, 56 and 112 and an offset of 60 that is row 1. In an empty list
    // the index would be -1, hence the max with 0.
    const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), offset);
    for (qsizetype i = std::max<qsizetype>(0, (first - m_tops.cbegin()) - 1); i < m_rows.size(); ++i) {
        if (m_tops.at(i) > bottom)
            break;
        const Row &row = m_rows.at(i);
        const QRect box = rowRect(i);
        const bool marked = row.name == m_chosen;
        if (marked) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(box), 8, 8);
            painter.fillPath(shape, Color::keptGround());
        }
        const QRect inner = box.adjusted(padding, padding, -padding, -padding);
        const QFont title = titleFont(row);
        const int titleHeight = QFontMetrics(title).height();
        // Centres the mark on the title's line, not on the whole row.
        RadioMark::paint(painter, QRectF(inner.left(), inner.top() + (titleHeight - RadioMark::size) / 2.0,
                                         RadioMark::size, RadioMark::size),
                         marked);
        int trailingWidth = 0;
        if (!row.trailing.isEmpty()) {
            const QFont font = lineFont();
            painter.setFont(font);
            painter.setPen(Color::muted());
            // Includes a gap of 10, so a long title is cut off before it reaches the trailing
            // note.
            trailingWidth = QFontMetrics(font).horizontalAdvance(row.trailing) + 10;
            painter.drawText(inner, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, row.trailing);
        }
        const QRect text = inner.adjusted(RadioMark::size + 10, 0, -trailingWidth, 0);
        painter.setFont(title);
        painter.setPen(Color::ink());
        painter.drawText(QRect(text.left(), text.top(), text.width(), titleHeight), Qt::AlignLeft | Qt::TextSingleLine,
                         QFontMetrics(title).elidedText(row.title, Qt::ElideRight, text.width()));
        if (!row.detail.isEmpty()) {
            // The note at the trailing edge stands on the title's line only.
            const int width = inner.right() - text.left();
            painter.setFont(lineFont());
            // The colour is asked for at each paint rather than stored; a row without a function
            // gets the second ink.
            painter.setPen(row.detailInk ? row.detailInk() : Color::ink2());
            const QRect line(text.left(), text.top() + titleHeight + 2, width, QFontMetrics(lineFont()).height());
            painter.drawText(line, Qt::AlignLeft | Qt::TextSingleLine,
                             QFontMetrics(lineFont()).elidedText(row.detail, Qt::ElideRight, width));
        }
    }
}

void ModelList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int y = event->position().toPoint().y() + verticalScrollBar()->value();
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    const qsizetype row = (after - m_tops.cbegin()) - 1;
    // The search also finds a row for the gap below it. After a row 52 high at top 0, a click at
    // 53 reports nothing and one at 56 reports row 1.
    if (row >= 0 && y < m_tops.at(row) + rowHeight(m_rows.at(row)))
        emit clicked(row);
}

} // namespace velmora
