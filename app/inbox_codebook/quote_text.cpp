/*
 * Shows runs of coloured plain text in a text edit that takes its height from its contents.
 * setRuns stores the runs, and rebuild writes them into the document with their colours resolved
 * at that moment, which is why a change of appearance has to rebuild. Heights are measured on a
 * cloned document and cached by width until the next rebuild. The strike colour is resolved at
 * paint time, and its lines are drawn over the finished text.
 */
#include "app/inbox_codebook/quote_text.h"

#include "app/design/appearance.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace velmora {

QuoteText::QuoteText(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    // Comes after setReadOnly, which sets interaction flags of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette ground = palette();
    ground.setColor(QPalette::Base, Qt::transparent);
    setPalette(ground);
    viewport()->setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::shared(), &Appearance::changed, this, &QuoteText::rebuild);
}

void QuoteText::setRuns(const QList<Run> &runs, const QFont &font, qreal lineSpacing)
{
    m_runs = runs;
    m_font = font;
    m_lineSpacing = lineSpacing;
    rebuild();
}

void QuoteText::setStrike(std::function<QColor()> strike)
{
    // A strike changes no line's size, so a repaint is enough and the cached heights stay valid.
    // An empty function takes the strike away.
    m_strike = std::move(strike);
    viewport()->update();
}

QList<std::pair<qsizetype, qsizetype>> QuoteText::runRanges() const
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype at = 0;
    // Runs of 2, 0 and 3 characters give {0, 2}, {2, 0} and {2, 3}: an empty run keeps its entry,
    // so indexes match m_runs.
    for (const Run &run : m_runs) {
        ranges.append({at, run.text.size()});
        at += run.text.size();
    }
    return ranges;
}

void QuoteText::rebuild()
{
    QTextDocument *doc = document();
    doc->clear();
    doc->setDefaultFont(m_font);
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    block.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    // Set before any text goes in, so that paragraphs opened by a line break inside a run inherit
    // the spacing.
    cursor.setBlockFormat(block);
    for (const Run &run : m_runs) {
        QTextCharFormat format;
        format.setFont(m_font);
        if (run.semibold)
            format.setFontWeight(QFont::DemiBold);
        if (run.ink)
            format.setForeground(run.ink());
        if (run.underline) {
            format.setUnderlineStyle(QTextCharFormat::DashUnderline);
            format.setUnderlineColor(run.underline());
        }
        // Plain text only: what a researcher typed is never read as markup.
        cursor.insertText(run.text, format);
    }
    // The cached heights and the clone belong to the old text and font; both must go before the
    // layout asks again.
    m_heights.clear();
    m_measured.reset();
    updateGeometry();
    viewport()->update();
}

int QuoteText::heightForWidth(int width) const
{
    if (width <= 0)
        return 0;
    const auto cached = m_heights.constFind(width);
    if (cached != m_heights.cend())
        return *cached;
    // Cloned on the first uncached question after a rebuild and then kept, so a further width
    // costs a new layout but no new copy.
    if (!m_measured)
        m_measured.reset(document()->clone());
    m_measured->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(m_measured->size().height()));
    m_heights.insert(width, height);
    return height;
}

QSize QuoteText::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize QuoteText::minimumSizeHint() const
{
    // The height is for the present width, not for 40: at 300 wide the minimum is 40 by the height
    // at 300, so the layout need not reserve the many lines of a 40-wide column.
    return {40, heightForWidth(std::max(width(), 40))};
}

void QuoteText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The whole text always shows: a width that needs more lines asks the
    // layout for more height.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void QuoteText::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!m_strike)
        return;
    QPainter painter(viewport());
    const QFontMetricsF metrics(m_font);
    QPen pen(m_strike());
    pen.setWidthF(std::max<qreal>(1, metrics.lineWidth()));
    painter.setPen(pen);
    const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = layout->blockBoundingRect(block).topLeft() + scrolled;
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // The natural rectangle covers the text rather than the full line width, so the strike
            // stops where the words do. It is relative to the block's layout, hence the shift by
            // origin.
            const QRectF text = line.naturalTextRect().translated(origin);
            // Top plus ascent is the baseline, and the strike-out position is measured up from it:
            // top 10, ascent 14 and position 5 put the line at 19.
            const qreal y = text.top() + line.ascent() - metrics.strikeOutPos();
            painter.drawLine(QPointF(text.left(), y), QPointF(text.right(), y));
        }
    }
}

} // namespace velmora
