#pragma once

#include "core/study/text_range.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace velmora {

// The transcript's text laid out in one column: one `QTextLayout` per turn,
// the turns joined by line feeds into one flat text. Every line has the same
// height and its glyphs sit at the line's bottom, raised by a quarter of the
// space the face leaves, as reading text is set. Positions count UTF-16
// units of the flat text; coordinates are the column's, (0, 0) at the top
// left of the first line.
class TranscriptTextLayout {
public:
    struct Paragraph {
        QString text;
        QFont font;
        bool interviewer = false;
    };
    // One laid-out turn.
    struct Block {
        TextRange range;
        double top = 0;
        double bottom = 0;
        bool interviewer = false;
        // How far a line's baseline lies below the line's top.
        double baseline = 0;
        std::unique_ptr<QTextLayout> layout;
    };

    TranscriptTextLayout() = default;
    TranscriptTextLayout(QList<Paragraph> paragraphs, double lineHeight, double paragraphSpacing);
    TranscriptTextLayout(TranscriptTextLayout &&) = default;
    TranscriptTextLayout &operator=(TranscriptTextLayout &&) = default;

    // Breaks the lines for a column width.
    void layOut(double width);

    const QString &text() const { return m_text; }
    double lineHeight() const { return m_lineHeight; }
    double width() const { return m_width; }
    // From the first line's top to the last line's bottom.
    double height() const;
    const std::vector<Block> &blocks() const { return m_blocks; }

    // The rectangles a range covers, one per line it touches, top to bottom,
    // moved by `origin`; a piece never ends on a space or a line feed unless
    // that is all it holds. Empty for a range outside the text.
    QList<QRectF> rects(TextRange range, QPointF origin = {}) const;
    // The position nearest to a point, for a caret put there.
    qsizetype positionAt(QPointF point) const;
    // The caret's line box at a position: its x, and the line's top and
    // height.
    QRectF caretRect(qsizetype position) const;
    // The positions where the line holding `position` starts and ends.
    TextRange lineAt(qsizetype position) const;
    // The position one line above (negative) or below, at the same x; the
    // text's start or end past the first or last line.
    qsizetype lineMoved(qsizetype position, int lines) const;
    // The first block whose bottom (with the spacing after it) lies below y.
    qsizetype firstBlockBelow(double y) const;

    // Draws the turns that cross `clip` (column coordinates moved by
    // `origin`), in each turn's own colour, under the given selection.
    void draw(QPainter &painter, QPointF origin, const QRectF &clip, const QColor &participant,
              const QColor &interviewer, TextRange selection, const QColor &selectionColour) const;

private:
    // The block holding a position; the line feed after a turn belongs to it.
    qsizetype blockOf(qsizetype position) const;
    // The line of a block holding a local position, the later one at a wrap.
    QTextLine lineOf(const Block &block, qsizetype local) const;
    double lineTop(const Block &block, const QTextLine &line) const
    {
        return block.top + line.lineNumber() * m_lineHeight;
    }

    QString m_text;
    double m_lineHeight = 0;
    double m_spacing = 0;
    double m_width = 0;
    std::vector<Block> m_blocks;
};

} // namespace velmora
