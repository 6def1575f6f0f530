/*
 * Joins paragraphs into one flat text, wraps each in its own QTextLayout, and translates between
 * flat positions and points in the column. The constructor fixes the text, the ranges and the
 * baselines; `layOut` then breaks the lines and stacks the blocks, so it has to run before any
 * geometry is asked for, and again for another width. A query finds its block by binary search, by
 * position or by y, then a line inside it, and works there in local positions, which are flat
 * positions less the block's `range.start`. Drawing uses the same block tops, so what is painted
 * and what is hit agree.
 */
#include "app/reader/transcript_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

// Where the words of a line end: a line that wraps at a space keeps the
// space, but a caret put past its end stands before it.
static qsizetype wordsEnd(const QTextLine &line, const QString &text)
{
    // The test below against the line's start keeps an empty line from reading before its text.
    // With "ab cd" wrapped after the space, the first line covers 0 to 3 and its words end at 2.
    // Only one space is taken off.
    qsizetype end = line.textStart() + line.textLength();
    if (end > line.textStart() && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end;
}

TranscriptTextLayout::TranscriptTextLayout(QList<Paragraph> paragraphs, double lineHeight, double paragraphSpacing)
    : m_lineHeight(lineHeight), m_spacing(paragraphSpacing)
{
    // Counts one line feed per paragraph, one more than is written, which is harmless as this only
    // reserves room.
    qsizetype total = 0;
    for (const Paragraph &p : paragraphs)
        total += p.text.size() + 1;
    m_text.reserve(total);
    m_blocks.reserve(size_t(paragraphs.size()));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        Paragraph &p = paragraphs[i];
        // The feed goes before every paragraph but the first, so the text does not end with an
        // added one. "ab" and "cd" get the ranges 0 to 2 and 3 to 5, and position 2 is the feed,
        // outside both ranges.
        if (i > 0)
            m_text += QLatin1Char('\n');
        Block block;
        // Taken before the paragraph is appended, while the text's size is still the block's
        // start.
        block.range = {m_text.size(), m_text.size() + p.text.size()};
        block.interviewer = p.interviewer;
        // Qt's descent is positive: the space the face leaves in a line is
        // what its ascent and descent do not fill.
        const QFontMetricsF metrics(p.font);
        // With a line height of 30, an ascent of 15 and a descent of 5, 10 units are left over; a
        // quarter raises the glyphs by 2.5 and the baseline falls at 30 - 5 - 2.5 = 22.5.
        const double raise = (lineHeight - metrics.ascent() - metrics.descent()) * 0.25;
        block.baseline = lineHeight - metrics.descent() - raise;
        m_text += p.text;
        block.layout = std::make_unique<QTextLayout>(p.text, p.font);
        QTextOption option;
        // A word longer than the column may break inside itself rather than run past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        block.layout->setTextOption(option);
        block.layout->setCacheEnabled(true);
        // The block owns its layout through a unique pointer, so it can be moved but not copied.
        m_blocks.push_back(std::move(block));
    }
}

// May be called again at any time: each pass replaces the old lines and recomputes every top and
// bottom, while text and ranges stay as they are.
void TranscriptTextLayout::layOut(double width)
{
    m_width = width;
    double y = 0;
    for (Block &block : m_blocks) {
        block.top = y;
        QTextLayout &layout = *block.layout;
        const QFontMetricsF metrics(layout.font());
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Qt places a line by its top, with the baseline one ascent below, so the ascent is
            // taken off the wanted baseline. With a baseline of 22.5 and an ascent of 15, the
            // third line goes to y + 60 + 7.5 at a line height of 30. The block's own y is
            // included, which lets `draw` use one origin for all blocks.
            line.setPosition(QPointF(0, y + lines * m_lineHeight + block.baseline - metrics.ascent()));
            ++lines;
        }
        layout.endLayout();
        // A block without lines still takes the height of one, so the blocks after it keep their
        // distance.
        block.bottom = y + std::max(lines, 1) * m_lineHeight;
        y = block.bottom + m_spacing;
    }
}

double TranscriptTextLayout::height() const
{
    // The spacing after the last block is left out, since `bottom` is stored before it is added.
    return m_blocks.empty() ? 0 : m_blocks.back().bottom;
}

qsizetype TranscriptTextLayout::blockOf(qsizetype position) const
{
    // The first block whose line feed (its end) lies at or after the position.
    const auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), position,
                                     [](const Block &b, qsizetype p) { return b.range.end < p; });
    // A position past the text falls to the last block. Without blocks this gives -1, so callers
    // check for an empty list first.
    if (it == m_blocks.end())
        return qsizetype(m_blocks.size()) - 1;
    return it - m_blocks.begin();
}

QTextLine TranscriptTextLayout::lineOf(const Block &block, qsizetype local) const
{
    const QTextLayout &layout = *block.layout;
    // Searching from the last line back settles a wrap in favour of the later line: with lines
    // starting at 0 and 6, local position 6 is on the second and 5 on the first.
    for (int i = layout.lineCount() - 1; i >= 0; --i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textStart() <= local)
            return line;
    }
    // A block without lines yields an invalid line, which callers must test before using it.
    return layout.lineCount() > 0 ? layout.lineAt(0) : QTextLine();
}

QList<QRectF> TranscriptTextLayout::rects(TextRange range, QPointF origin) const
{
    QList<QRectF> out;
    if (range.isEmpty() || m_blocks.empty() || range.end <= 0 || range.start >= m_text.size())
        return out;
    for (qsizetype b = blockOf(range.start); b < qsizetype(m_blocks.size()); ++b) {
        const Block &block = m_blocks[size_t(b)];
        if (block.range.start >= range.end)
            break;
        const qsizetype from = std::max(range.start, block.range.start) - block.range.start;
        const qsizetype to = std::min(range.end, block.range.end) - block.range.start;
        // A turn touched only at its line feed gives no rectangle. For the ranges 0 to 2 and 3 to
        // 5, a range of 2 to 4 is empty in the first block and 0 to 1 in the second.
        if (to <= from)
            continue;
        const QTextLayout &layout = *block.layout;
        const QString &text = layout.text();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qsizetype lineStart = line.textStart();
            const qsizetype lineEnd = lineStart + line.textLength();
            qsizetype a = std::max(from, lineStart);
            qsizetype z = std::min(to, lineEnd);
            if (z <= a)
                continue;
            if (z - a > 1 && (text.at(z - 1) == QLatin1Char(' ') || text.at(z - 1) == QLatin1Char('\n')))
                --z;
            // In right-to-left text the later position can lie further left, hence the smaller x
            // and the absolute width below.
            const double x1 = line.cursorToX(int(a));
            const double x2 = line.cursorToX(int(z));
            out.append(QRectF(std::min(x1, x2), lineTop(block, line), std::abs(x2 - x1), m_lineHeight)
                           .translated(origin));
        }
    }
    return out;
}

// The gap after a block counts as part of it. With a bottom of 60 and a spacing of 10, y = 65
// still gives that block and y = 70 the next. Past the last block the result is the number of
// blocks, so callers must bound it.
qsizetype TranscriptTextLayout::firstBlockBelow(double y) const
{
    const double spacing = m_spacing;
    const auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), y,
                                     [spacing](const Block &b, double v) { return b.bottom + spacing <= v; });
    return it - m_blocks.begin();
}

qsizetype TranscriptTextLayout::positionAt(QPointF point) const
{
    if (m_blocks.empty())
        return 0;
    // A point above the column is treated as being on the first line; one below it goes to the
    // last block.
    if (point.y() < 0)
        point.setY(0);
    const qsizetype b = std::min(firstBlockBelow(point.y()), qsizetype(m_blocks.size()) - 1);
    const Block &block = m_blocks[size_t(b)];
    const QTextLayout &layout = *block.layout;
    if (layout.lineCount() == 0)
        return block.range.start;
    // The clamp sends a point in the gap after a block to the block's last line: with a top of
    // 100, a line height of 30 and two lines, y = 165 gives 2, held to 1.
    const int n = std::clamp(int(std::floor((point.y() - block.top) / m_lineHeight)), 0, layout.lineCount() - 1);
    const QTextLine line = layout.lineAt(n);
    qsizetype local = line.xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
    // Past a wrapped line's end is the end of its words, not the next line's
    // start.
    if (n < layout.lineCount() - 1)
        local = std::min(local, wordsEnd(line, layout.text()));
    return block.range.start + std::clamp(local, qsizetype(0), block.range.length());
}

QRectF TranscriptTextLayout::caretRect(qsizetype position) const
{
    if (m_blocks.empty())
        return {0, 0, 1, m_lineHeight};
    position = std::clamp(position, qsizetype(0), m_text.size());
    // A position on a line feed belongs to the turn before it, so the caret stands at that turn's
    // end.
    const Block &block = m_blocks[size_t(blockOf(position))];
    const qsizetype local = std::clamp(position - block.range.start, qsizetype(0), block.range.length());
    const QTextLine line = lineOf(block, local);
    if (!line.isValid())
        return {0, block.top, 1, m_lineHeight};
    return {line.cursorToX(int(local)), lineTop(block, line), 1, m_lineHeight};
}

TextRange TranscriptTextLayout::lineAt(qsizetype position) const
{
    if (m_blocks.empty())
        return {};
    position = std::clamp(position, qsizetype(0), m_text.size());
    const Block &block = m_blocks[size_t(blockOf(position))];
    const qsizetype local = std::clamp(position - block.range.start, qsizetype(0), block.range.length());
    const QTextLine line = lineOf(block, local);
    if (!line.isValid())
        return {block.range.start, block.range.start};
    const qsizetype start = block.range.start + line.textStart();
    // Only a line that wraps gives up its closing space; the block's last line keeps any it has.
    if (line.lineNumber() < block.layout->lineCount() - 1)
        return {start, block.range.start + wordsEnd(line, block.layout->text())};
    return {start, start + line.textLength()};
}

qsizetype TranscriptTextLayout::lineMoved(qsizetype position, int lines) const
{
    if (m_blocks.empty())
        return 0;
    position = std::clamp(position, qsizetype(0), m_text.size());
    qsizetype b = blockOf(position);
    const Block &first = m_blocks[size_t(b)];
    const qsizetype local = std::clamp(position - first.range.start, qsizetype(0), first.range.length());
    const QTextLine from = lineOf(first, local);
    if (!from.isValid())
        return position;
    // The x is measured once, on the starting line, and applied only to the line finally reached,
    // so shorter lines passed on the way do not shift it.
    const double x = from.cursorToX(int(local));
    int n = from.lineNumber();
    // A block without lines counts as one, so crossing it costs a step like any other line.
    const auto count = [this](qsizetype block) { return std::max(m_blocks[size_t(block)].layout->lineCount(), 1); };
    for (; lines > 0; --lines) {
        if (n + 1 < count(b))
            ++n;
        else if (b + 1 < qsizetype(m_blocks.size()))
            b += 1, n = 0;
        else
            return m_text.size();
    }
    for (; lines < 0; ++lines) {
        if (n > 0)
            --n;
        else if (b > 0)
            b -= 1, n = count(b) - 1;
        else
            return 0;
    }
    const Block &block = m_blocks[size_t(b)];
    const QTextLayout &layout = *block.layout;
    if (layout.lineCount() == 0)
        return block.range.start;
    const QTextLine line = layout.lineAt(n);
    qsizetype to = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    // The position after a wrapped line's space counts as the next line's start in `lineOf`, so
    // without this bound the caret would land one line too low.
    if (n < layout.lineCount() - 1)
        to = std::min(to, wordsEnd(line, layout.text()));
    return block.range.start + std::clamp(to, qsizetype(0), block.range.length());
}

void TranscriptTextLayout::draw(QPainter &painter, QPointF origin, const QRectF &clip, const QColor &participant,
                                const QColor &interviewer, TextRange selection, const QColor &selectionColour) const
{
    // Block tops are in column coordinates, so the clip is brought there to pick the blocks.
    const QRectF local = clip.translated(-origin);
    for (qsizetype b = firstBlockBelow(local.top()); b < qsizetype(m_blocks.size()); ++b) {
        const Block &block = m_blocks[size_t(b)];
        if (block.top > local.bottom())
            break;
        QList<QTextLayout::FormatRange> selections;
        if (!selection.isEmpty() && selection.start < block.range.end && selection.end > block.range.start) {
            QTextLayout::FormatRange range;
            // Format ranges are local to the block. For a block of 10 to 20, a selection of 14 to
            // 30 gives start 4 and length 6; one of 5 to 14 gives start 0 and length 4.
            range.start = int(std::max(selection.start, block.range.start) - block.range.start);
            range.length = int(std::min(selection.end, block.range.end) - block.range.start) - range.start;
            range.format.setBackground(selectionColour);
            selections.append(range);
        }
        painter.setPen(block.interviewer ? interviewer : participant);
        // The clip is passed as it came, since the layout compares it in the painter's
        // coordinates, with the origin applied.
        block.layout->draw(&painter, origin, selections, clip);
    }
}

} // namespace velmora
