#pragma once

#include "app/reader/column_geometry.h"
#include "app/reader/margin_layout.h"
#include "app/reader/passage_mark.h"
#include "app/reader/placed_label.h"
#include "app/reader/transcript_drawing.h"
#include "app/reader/transcript_text_layout.h"
#include "app/reader/turn_label.h"
#include "app/study/text_finder.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

namespace velmora {

class TranscriptFindBar;

// The view in which one interview's transcript is read: a read-only text
// with a caret, mouse and keyboard selection, passages marked by state,
// turn labels in the gutter, passage labels in the margin, and room for the
// views hosted beside the text. It routes events and places its children;
// the text's geometry is `TranscriptTextLayout`'s, the margin's
// `MarginLayout`'s and the drawing `TranscriptPainter`'s. Every key is
// offered to `onKey` before the view's own handling.
class TranscriptTextView : public QAbstractScrollArea, public TextFinder {
    Q_OBJECT

public:
    explicit TranscriptTextView(QWidget *parent = nullptr);
    ~TranscriptTextView() override;

    // --- The text -----------------------------------------------------------

    // Replaces the text; the selection is kept where it still fits.
    void setText(TranscriptTextLayout text);
    const QString &string() const { return m_text.text(); }
    const TranscriptTextLayout &textLayout() const
    {
        ensureLaidOut();
        return m_text;
    }

    // --- What is drawn ------------------------------------------------------
    // The setters store; callers ask for a redraw when a value changed.

    const QList<PassageMark> &marks() const { return m_marks; }
    void setMarks(const QList<PassageMark> &marks) { m_marks = marks; }
    const QList<TurnLabel> &labels() const { return m_labels; }
    void setLabels(const QList<TurnLabel> &labels) { m_labels = labels; }
    std::optional<qint64> currentTurn() const { return m_currentTurn; }
    void setCurrentTurn(std::optional<qint64> turn) { m_currentTurn = turn; }
    const QList<TextRange> &listenWords() const { return m_listenWords; }
    void setListenWords(const QList<TextRange> &words) { m_listenWords = words; }
    std::optional<TextRange> currentWord() const { return m_currentWord; }
    void setCurrentWord(std::optional<TextRange> word) { m_currentWord = word; }
    // Redraws the page.
    void redraw();

    // --- Geometry -----------------------------------------------------------

    double scale() const { return m_columns.scale; }
    void setScale(double scale) { m_columns.scale = scale; }
    const ColumnGeometry &columns() const { return m_columns; }
    // Lays the columns out for a visible width, breaks the lines for the
    // text column, lays the margin out and redraws.
    void fit(double width);
    // Places the margin's labels and the hosted views; draws nothing.
    void layoutMargin();
    const QList<PlacedLabel> &placedLabels() const { return m_margin.labels; }
    // The page rectangles of a range, one per line it touches.
    QList<QRectF> rects(TextRange range) const;
    // The whole page's height, margin and hosted views included.
    double pageHeight() const;
    // The part of the page on screen.
    QRectF visibleRect() const;
    double visibleWidth() const;
    void scrollToY(double y);
    // Brings the range's first line on screen, a third of the way down.
    void scrollRangeToVisible(TextRange range);
    // Highlights a find hit for a moment.
    void showFindIndicator(TextRange range);

    // --- Views hosted beside the text ----------------------------------------
    // Setting one takes the view into the page (the one held before is
    // deleted) and lays the margin out again.

    QWidget *turnEditor() const { return m_turnEditor; }
    void setTurnEditor(QWidget *editor);
    std::optional<TextRange> turnEditorRange() const { return m_turnEditorRange; }
    void setTurnEditorRange(std::optional<TextRange> range) { m_turnEditorRange = range; }
    QWidget *marginCard() const { return m_marginCard; }
    void setMarginCard(QWidget *card);
    std::optional<QUuid> marginCardFor() const { return m_marginCardFor; }
    void setMarginCardFor(std::optional<QUuid> excerpt) { m_marginCardFor = excerpt; }
    QWidget *codingBar() const { return m_codingBar; }
    void setCodingBar(QWidget *bar);

    // --- Callbacks ------------------------------------------------------------

    // A double click at a position.
    std::function<void(qsizetype)> onDoubleClick;
    // A click that left nothing selected, with the passage under it.
    std::function<void(std::optional<QUuid>)> onClickPassage;
    // Every key first; true when it was handled.
    std::function<bool(QKeyEvent *)> onKey;

    // --- Selection ------------------------------------------------------------

    TextRange selectedRange() const;
    // Selects a range; the caret stands at its end.
    void setSelectedRange(TextRange range);
    qsizetype caretPosition() const { return m_position; }
    QString selectedText() const;

public slots:
    // Edit's Select All and Copy reach the focused view by these names.
    void selectAll();
    // Puts the selection on the clipboard as plain text.
    void copy();

public:

    // --- Find -----------------------------------------------------------------

    void collapseSelectionToStart() override;
    void performFind(Action action) override;
    TranscriptFindBar *findBar() const { return m_findBar; }

    // What the next paint draws.
    TranscriptDrawing drawing() const;

signals:
    // After every change of the selection or the caret, by hand or program.
    void selectionChanged();
    // The visible width changed.
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The lines are broken when first needed for the column's width: a
    // hidden view is fitted more than once before it shows.
    void ensureLaidOut() const;
    void setSelection(qsizetype anchor, qsizetype position);
    void host(QPointer<QWidget> &slot, QWidget *view);
    void placeHosted();
    void updateScrollRange();
    QPointF pagePoint(QPoint viewportPoint) const;
    qsizetype positionAt(QPoint viewportPoint) const;
    std::optional<QUuid> passageAt(QPoint viewportPoint) const;
    // The position a navigation key moves the caret to, if it is one.
    std::optional<qsizetype> moved(QKeyEvent *event, bool *extend);
    qsizetype wordBoundary(qsizetype from, bool forward);
    void autoscroll();
    void find(const QString &query, qsizetype from, bool forward);
    void hideFindBar();

    mutable TranscriptTextLayout m_text;
    // The margin waits for the view to show.
    bool m_marginStale = false;
    QList<PassageMark> m_marks;
    QList<TurnLabel> m_labels;
    std::optional<qint64> m_currentTurn;
    QList<TextRange> m_listenWords;
    std::optional<TextRange> m_currentWord;
    ColumnGeometry m_columns;
    MarginLayout m_marginLayout;
    MarginLayout::Result m_margin;

    QPointer<QWidget> m_turnEditor;
    std::optional<TextRange> m_turnEditorRange;
    QPointer<QWidget> m_marginCard;
    std::optional<QUuid> m_marginCardFor;
    QPointer<QWidget> m_codingBar;

    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QTimer m_autoscroll;
    std::optional<QTextBoundaryFinder> m_words;
    std::optional<TextRange> m_flash;
    QTimer m_flashTimer;
    TranscriptFindBar *m_findBar;
};

} // namespace velmora
