/*
 * Draws one page of a transcript in layers, each over the last, from a snapshot that it reads and
 * does not change. The entry point fills the paper, then builds a short-lived helper which works
 * out once which turns touch the dirty area and turns text ranges into page rectangles for the
 * layers that follow. Marks go down before the text so that the glyphs stay on top of them. Each
 * layer sets the pen, brush or font it needs on the shared painter and leaves it set, so a layer
 * can't count on what it finds there.
 */
#include "app/reader/transcript_painter.h"

#include "app/design/palette.h"
#include "app/design/typeface.h"
#include "app/reader/margin_layout.h"
#include "app/reader/transcript_drawing.h"
#include "app/reader/transcript_text_layout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

namespace {

// Qt counts a dash pattern in pen widths; the page counts it in points.
QPen dashedPen(const QColor &colour, double width, double on, double off)
{
    // Flat caps keep a dash to its stated length; square or round ones would lengthen it at both
    // ends and eat into the gap.
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap);
    // At a width of 1.5, 3 on and 2.5 off become 2 and about 1.67, which Qt multiplies by the
    // width again. So a thicker pen keeps the same rhythm.
    pen.setDashPattern({on / width, off / width});
    pen.setDashOffset(0);
    return pen;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

void fillRounded(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

// Top left of the string at a point, as the page places its labels.
void drawAt(QPainter &painter, QPointF at, const QString &text, const QFont &font, const QColor &colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    // The box is far larger than a label, so the alignment pins the text's top left to the point
    // and the size does not matter.
    painter.drawText(QRectF(at, QSizeF(4000, 400)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void drawInBox(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, const QColor &colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Lives for one paint. It keeps references to the painter and the snapshot, so both have to
// outlive it.
class Page {
public:
    Page(QPainter &painter, const TranscriptDrawing &d, const QRectF &dirty)
        : p(painter), d(d), dirty(dirty), origin(d.columns.textOrigin())
    {
        // Block positions are measured from the text's origin and `dirty` from the page's, hence
        // the subtraction of origin.y(). With an origin at 28, a dirty area from 500 to 700 looks
        // for turns between 432 and 712.
        const auto &blocks = d.text->blocks();
        if (blocks.empty())
            return;
        // The turns that cross the dirty area, with the labels' 40 points.
        const qsizetype first = d.text->firstBlockBelow(dirty.top() - 40 - origin.y());
        qsizetype last = first;
        while (last + 1 < qsizetype(blocks.size()) && blocks[size_t(last + 1)].top <= dirty.bottom() + 40 - origin.y())
            ++last;
        // When no turn reaches that far down, `visible` keeps its initial value. Otherwise it runs
        // one past the last turn's end, to take in the line feed after it.
        if (first < qsizetype(blocks.size()))
            visible = {blocks[size_t(first)].range.start, blocks[size_t(std::min(last, qsizetype(blocks.size()) - 1))].range.end + 1};
    }

    // A quick refusal by turn, not an exact clip: a range that shares one character with the
    // visible turns gets the rectangles of all its lines, also those outside the dirty area. A
    // range that ends exactly where the visible text starts gets none.
    QList<QRectF> rects(TextRange range) const
    {
        if (range.end <= visible.start || range.start >= visible.end)
            return {};
        return d.text->rects(range, origin);
    }
    QColor colour(const DynamicColor &c) const { return c.resolve(d.scheme); }
    QColor muted() const { return colour(Palette::muted(d.increasedContrast)); }

    void words()
    {
        for (const TextRange &range : d.listenWords) {
            for (const QRectF &r : rects(range)) {
                // A long turn can cross the dirty area with most of its lines outside it, so each
                // rectangle is tested again here.
                if (r.bottom() >= dirty.top() && r.top() <= dirty.bottom())
                    fillRounded(p, r.adjusted(-1.5, 3, 1.5, -3), 3, colour(Palette::chip));
            }
        }
        if (d.currentWord) {
            const QColor c = withAlpha(colour(Palette::suggested), d.increasedContrast ? 0.45 : 0.28);
            for (const QRectF &r : rects(*d.currentWord))
                fillRounded(p, r.adjusted(-2, 2, 2, -2), 3, c);
        }
    }

    void passages()
    {
        const QPen dashes = dashedPen(colour(Palette::suggested), d.increasedContrast ? 1.5 : 1, 3, 2.5);
        for (const PassageMark &mark : d.marks) {
            const QList<QRectF> r = rects(mark.range);
            // Besides saving work, this guards the r.first() below, which needs a rectangle.
            if (r.isEmpty())
                continue;
            switch (mark.state) {
            case ExcerptState::kept:
                for (const QRectF &rect : r) {
                    // The ground stops 1 short at top and bottom, so a passage on touching lines
                    // shows a strip of paper between them. The bar lies inside it, from 3 to 1.5
                    // above the line's bottom.
                    p.fillRect(rect.adjusted(0, 1, 0, -1),
                               colour(d.increasedContrast ? Palette::keptGroundStrong : Palette::keptGround));
                    p.fillRect(QRectF(rect.left(), rect.bottom() - 3, rect.width(), 1.5), colour(Palette::accent));
                }
                break;
            case ExcerptState::worthALook:
                p.setPen(QPen(colour(Palette::accent), 1.5));
                p.setBrush(Qt::NoBrush);
                // A ring 8 across that ends 8 before the passage's first line, centred on its
                // height. The case then falls through, so this state has the dashes as well.
                p.drawEllipse(QRectF(r.first().left() - 16, r.first().center().y() - 4, 8, 8));
                [[fallthrough]];
            case ExcerptState::suggested: {
                QPainterPath path;
                for (const QRectF &rect : r) {
                    path.moveTo(rect.left(), rect.bottom() - 2.5);
                    path.lineTo(rect.right(), rect.bottom() - 2.5);
                }
                p.strokePath(path, dashes);
                break;
            }
            case ExcerptState::notFiled:
                break;
            }
            // Tested after the switch, so the tint covers the state's marks, and a passage that is
            // not filed, which has no marks, still shows when selected.
            if (mark.selected) {
                for (const QRectF &rect : r)
                    fillRounded(p, rect.adjusted(-2, 0, 2, 0), 3, withAlpha(d.selectionColour, 0.35));
            }
        }
    }

    void text()
    {
        if (d.flash) {
            for (const QRectF &r : rects(*d.flash))
                fillRounded(p, r.adjusted(-3, 1, 3, -1), 4, withAlpha(colour(Palette::accent), 0.3));
        }
        d.text->draw(p, origin, dirty, colour(Palette::text), muted(), d.selection, d.selectionColour);
        if (d.caret) {
            // The layout gives the caret relative to the text, so it is moved to the page before
            // it is drawn, over the glyphs. It is trimmed by 2 at both ends: 23.2 high on a line
            // of 27.2.
            const QRectF caret = d.text->caretRect(*d.caret).translated(origin);
            p.fillRect(QRectF(caret.left() - 0.5, caret.top() + 2, 1.5, caret.height() - 4), colour(Palette::text));
        }
    }

    void gutter()
    {
        // The labels stop growing at 1.5 times, so at scale 2 the time is set at 17.25 and not 23.
        const double s = std::min(d.columns.scale, 1.5);
        const QFont time = Typeface::system(11.5 * s);
        const QFont speaker = Typeface::system(11 * s, QFont::DemiBold);
        for (const TurnLabel &label : d.labels) {
            // The turn's first character finds its first line; the minimum keeps the range inside
            // a turn that has no characters.
            const QList<QRectF> r = rects({label.range.start, label.range.start + std::min(label.range.length(), qsizetype(1))});
            if (r.isEmpty())
                continue;
            const QRectF first = r.first();
            if (first.bottom() < dirty.top() - 40 || first.top() > dirty.bottom() + 40)
                continue;
            double y = first.top() + 4;
            if (label.time) {
                drawAt(p, {d.columns.leftEdge, y}, *label.time, time,
                       d.currentTurn == label.turn ? colour(Palette::accent) : muted());
                // The speaker moves down only below a time, so a turn without one has the name on
                // the first row.
                y += 15 * s;
            }
            drawAt(p, {d.columns.leftEdge, y}, label.speaker, speaker, label.isInterviewer ? muted() : colour(Palette::text2));
        }
    }

    void margin()
    {
        const ColumnGeometry &c = d.columns;
        const double from = c.columnRight() + 12;
        for (const PlacedLabel &placed : d.placedLabels) {
            const double y = placed.y;
            // The hosted card stands in for this label, so just its leader is drawn. It runs 2
            // further than the others, to marginX - 12, which is where the margin's layout puts
            // the card's left edge.
            if (d.marginCardFor && placed.mark.excerptID == *d.marginCardFor) {
                p.setPen(dashedPen(colour(Palette::suggested), 1, 3, 3));
                p.drawLine(QPointF(from, y + 9), QPointF(c.marginX - 12, y + 9));
                continue;
            }
            // `y` is the label's top, so the band reaches 80 above the dirty area to catch labels
            // that start over it and hang down into it.
            if (!(dirty.top() - 80 < y && y < dirty.bottom() + 60))
                continue;
            const bool kept = placed.mark.state == ExcerptState::kept;
            if (kept)
                p.setPen(QPen(withAlpha(colour(Palette::accent), d.increasedContrast ? 1.0 : 0.55), 1));
            else
                p.setPen(dashedPen(withAlpha(colour(Palette::suggested), 0.6), 1, 2, 2));
            p.drawLine(QPointF(from, y + 9), QPointF(c.marginX - 14, y + 9));
            const QRectF box(c.marginX, y, c.marginWidth, 200);
            if (kept) {
                p.fillRect(QRectF(c.marginX - 8, y + 1, 1.5, 32), colour(Palette::accent));
                drawInBox(p, box, MarginLayout::nameText(placed.mark), MarginLayout::nameFont(), colour(Palette::text));
                // lineOffset is the height of the wrapped name, so the theme line starts under the
                // name however many lines that took.
                if (placed.mark.themeLine)
                    drawInBox(p, box.translated(0, placed.lineOffset), *placed.mark.themeLine, MarginLayout::lineFont(), muted());
            } else {
                drawInBox(p, box, MarginLayout::statusText(placed.mark), MarginLayout::statusFont(), muted());
            }
        }
    }

private:
    QPainter &p;
    const TranscriptDrawing &d;
    const QRectF dirty;
    const QPointF origin;
    TextRange visible;
};

} // namespace

// The order of the calls is the order of the layers. The paper is filled before antialiasing is
// turned on, so the edges of a partial repaint are not blended, and it is filled even without a
// text, which then leaves an empty page. The painter comes back with antialiasing still on.
void TranscriptPainter::paint(QPainter &painter, const TranscriptDrawing &drawing, const QRectF &dirty)
{
    painter.fillRect(dirty, Palette::paper.resolve(drawing.scheme));
    if (!drawing.text)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    Page page(painter, drawing, dirty);
    page.words();
    page.passages();
    page.text();
    page.gutter();
    page.margin();
}

} // namespace velmora
