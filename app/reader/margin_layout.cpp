/*
 * Stacks the margin labels from top to bottom and then frames the views hosted beside the text.
 * `lay` orders the marks by where their passages start, asks the `rects` callback where each one
 * stands, and moves a label down when the slot before it reaches further. Heights go through
 * `measure`, which keeps each result for later layouts. The card is framed after the labels
 * because it hangs on one of them.
 */
#include "app/reader/margin_layout.h"

#include "app/design/typeface.h"
#include "app/reader/reader_tr.h"

#include <QFontMetricsF>

#include <algorithm>

namespace velmora {

namespace {
// Both the choice of font and part of the cache key.
enum Style { name, line, status };
// The slots of labels that measure less than these.
constexpr double keptSlot = 44;
// A status measuring 15 takes 26, since 15 + 4 is less; one wrapped to 30 takes 34.
constexpr double otherSlot = 26;
// Below each label, before the next may start.
constexpr double labelGap = 4;
constexpr double nameToLine = 18;
} // namespace

QFont MarginLayout::nameFont()
{
    return Typeface::system(13, QFont::DemiBold);
}

QFont MarginLayout::lineFont()
{
    return Typeface::system(11.5);
}

QFont MarginLayout::statusFont()
{
    return Typeface::system(12);
}

QString MarginLayout::nameText(const PassageMark &mark)
{
    return mark.themeName.value_or(ReaderTr::tr("No theme yet"));
}

QString MarginLayout::statusText(const PassageMark &mark)
{
    QString state;
    switch (mark.state) {
    case ExcerptState::kept:
        // A kept passage's label is its theme's name alone.
        return nameText(mark);
    case ExcerptState::suggested:
        state = ReaderTr::tr("Suggested");
        break;
    case ExcerptState::worthALook:
        state = ReaderTr::tr("Worth a look");
        break;
    case ExcerptState::notFiled:
        state = ReaderTr::tr("Not filed");
        break;
    }
    return state + QStringLiteral(": ") + nameText(mark);
}

// Entries stay as long as the object does, and the key leaves the font out, so each style's font
// must stay fixed.
double MarginLayout::measure(int style, const QString &text, double width)
{
    const Key key{style, text, width};
    if (const auto found = m_heights.constFind(key); found != m_heights.cend())
        return *found;
    const QFont font = style == name ? nameFont() : style == line ? lineFont() : statusFont();
    // The height of 1e6 leaves the width as the only limit on wrapping.
    const double height =
        QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    m_heights.insert(key, height);
    return height;
}

double MarginLayout::lineOffset(const PassageMark &mark, double width)
{
    // A name 16 high gives 18; one wrapped to 32 gives 32, so the theme line clears it.
    return std::max(nameToLine, measure(name, nameText(mark), width));
}

double MarginLayout::labelHeight(const PassageMark &mark, double width)
{
    if (mark.state != ExcerptState::kept)
        return measure(status, statusText(mark), width);
    if (!mark.themeLine)
        return measure(name, nameText(mark), width);
    return lineOffset(mark, width) + measure(line, *mark.themeLine, width);
}

MarginLayout::Result MarginLayout::lay(const Input &input, const Rects &rects)
{
    const ColumnGeometry &c = input.columns;
    Result result;
    QList<PassageMark> sorted = input.marks;
    // Stable, so passages with the same start keep their order from the input.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PassageMark &a, const PassageMark &b) { return a.range.start < b.range.start; });
    double next = 0;
    for (const PassageMark &mark : std::as_const(sorted)) {
        const QList<QRectF> r = rects(mark.range);
        // A passage without rectangles gets no label and takes no room.
        if (r.isEmpty())
            continue;
        // With `next` at 144 and a passage at 120, the label goes to 144, not 122.
        const double y = std::max(next, r.first().top() + 2);
        result.labels.append({mark, y, mark.state == ExcerptState::kept ? lineOffset(mark, c.marginWidth) : nameToLine});
        double slot;
        if (input.cardFor && mark.excerptID == *input.cardFor) {
            slot = input.cardHeight ? *input.cardHeight + 12 : cardPlaceholder;
        } else {
            const double measured = labelHeight(mark, c.marginWidth);
            slot = std::max(mark.state == ExcerptState::kept ? keptSlot : otherSlot, measured + labelGap);
            // Counts the measured height, not the slot, so the gap after the last label adds
            // nothing to the page.
            result.bottom = std::max(result.bottom, y + measured);
        }
        next = y + slot;
    }
    // If the card's passage got no label above, there is no card either.
    if (input.cardFor && input.cardHeight) {
        for (const PlacedLabel &placed : std::as_const(result.labels)) {
            if (placed.mark.excerptID == *input.cardFor) {
                result.card = QRectF(c.marginX - 12, placed.y - 12, std::min(c.marginWidth, 290.0), *input.cardHeight);
                result.bottom = std::max(result.bottom, result.card->bottom());
                break;
            }
        }
    }
    if (input.editorRange && input.editorHeight) {
        const QList<QRectF> r = rects(*input.editorRange);
        // For text from 100 to 160 the frame runs from 94 to at least 172: 6 above, 12 below.
        const double top = r.isEmpty() ? -6 : r.first().top() - 6;
        const double bottom = r.isEmpty() ? -6 : r.last().bottom();
        result.editor = QRectF(c.leftEdge + ColumnGeometry::gutter - 8, top, c.textWidth + 16,
                               std::max(*input.editorHeight, bottom - top + 12));
        result.bottom = std::max(result.bottom, result.editor->bottom());
    }
    if (input.barSize && !input.selection.isEmpty()) {
        if (const QList<QRectF> r = rects(input.selection); !r.isEmpty()) {
            const QSizeF size = *input.barSize;
            // Centred on the text column, 12 below the selection's last line.
            result.bar = QRectF(QPointF(c.leftEdge + ColumnGeometry::gutter + (c.textWidth - size.width()) * 0.5,
                                        r.last().bottom() + 12),
                                size);
            result.bottom = std::max(result.bottom, result.bar->bottom());
        }
    }
    return result;
}

} // namespace velmora
