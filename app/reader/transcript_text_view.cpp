/*
 * Shows a laid-out transcript as a scrolling page with a margin and hosted widgets, and turns
 * mouse, key and find input into one selection. That selection is the pair `m_anchor` and
 * `m_position`, changed by input through `setSelection` and read by painting, copying, finding and
 * the margin layout. Geometry lives in page coordinates: a viewport point plus the scroll value is
 * a page point, and less the text origin it is a column point. A new width goes through `fit`,
 * which lays the lines, then the margin, then the scroll range, then places the widgets, each step
 * reading the one before.
 */
#include "app/reader/transcript_text_view.h"

#include "app/design/appearance.h"
#include "app/design/palette.h"
#include "app/reader/transcript_find_bar.h"
#include "app/reader/transcript_painter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
// Below the last line or label, as above the first line.
constexpr double bottomPadding = 28;
constexpr int flashMilliseconds = 1000;
} // namespace

TranscriptTextView::TranscriptTextView(QWidget *parent)
    : QAbstractScrollArea(parent), m_findBar(new TranscriptFindBar(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always there, the viewport's width does not depend on the page's height, so
    // breaking lines at a width cannot change that width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt no longer clears the background before a paint event, so painting has to cover the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(20);
    m_findBar->hide();
    // 25 steps a second, each of at most 60 pixels in `autoscroll`.
    m_autoscroll.setInterval(40);
    connect(&m_autoscroll, &QTimer::timeout, this, &TranscriptTextView::autoscroll);
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flash.reset();
        redraw();
    });
    // Searching from the selection's start, not its end, lets a match grow in place as the query
    // is typed: "in" found at 40 stays at 40 for "int" if the text reads so there.
    connect(m_findBar, &TranscriptFindBar::queryEdited, this,
            [this](const QString &query) { find(query, selectedRange().start, true); });
    connect(m_findBar, &TranscriptFindBar::next, this, [this] { performFind(Action::nextMatch); });
    connect(m_findBar, &TranscriptFindBar::previous, this, [this] { performFind(Action::previousMatch); });
    connect(m_findBar, &TranscriptFindBar::done, this, &TranscriptTextView::hideFindBar);
}

TranscriptTextView::~TranscriptTextView() = default;

void TranscriptTextView::setText(TranscriptTextLayout text)
{
    m_text = std::move(text);
    // The word finder was built on the old text; the next word move builds a new one.
    m_words.reset();
    const qsizetype size = m_text.text().size();
    // Both ends are kept inside the new text, so later reads of the selection stay in range. No
    // selection signal is sent from here.
    m_anchor = std::min(m_anchor, size);
    m_position = std::min(m_position, size);
    // The lines are broken when the view is fitted or first asked.
    m_marginStale = true;
    // Asking for the scroll range breaks the new lines by way of `pageHeight`. A hidden view
    // leaves that work until it is shown.
    if (isVisible()) {
        updateScrollRange();
        placeHosted();
    }
}

void TranscriptTextView::redraw()
{
    viewport()->update();
}

// --- Geometry ---------------------------------------------------------------

void TranscriptTextView::ensureLaidOut() const
{
    // The stored width tells whether the lines are current. A fresh layout has width 0, so the
    // first query after `setText` breaks its lines and later ones at the same width cost only this
    // comparison.
    if (m_text.width() != m_columns.textWidth)
        m_text.layOut(m_columns.textWidth);
}

void TranscriptTextView::fit(double width)
{
    // The columns come first, since both the line breaks and the margin read their widths.
    m_columns.fit(width);
    layoutMargin();
    redraw();
}

QList<QRectF> TranscriptTextView::rects(TextRange range) const
{
    ensureLaidOut();
    return m_text.rects(range, m_columns.textOrigin());
}

void TranscriptTextView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_marginStale)
        layoutMargin();
}

// Computes where labels, card, editor and bar go, then the scroll range and the widgets' places.
// It needs the lines broken, because the margin layout asks for the rectangles of ranges.
void TranscriptTextView::layoutMargin()
{
    // While the view is hidden the work is only noted, however often it is asked for, and done
    // once in `showEvent`.
    if (!isVisible()) {
        m_marginStale = true;
        return;
    }
    m_marginStale = false;
    ensureLaidOut();
    MarginLayout::Input input;
    input.marks = m_marks;
    input.columns = m_columns;
    input.cardFor = m_marginCardFor;
    // The card is measured at no more than 290: a margin of 240 gives 240, one of 400 gives 290.
    const double cardWidth = std::min(m_columns.marginWidth, 290.0);
    // A widget whose height depends on its width is asked at the width it will get; others give
    // their size hint.
    const auto fitting = [](QWidget *view, double width) {
        return view->hasHeightForWidth() ? double(view->heightForWidth(int(width))) : double(view->sizeHint().height());
    };
    if (m_marginCard)
        input.cardHeight = fitting(m_marginCard, cardWidth);
    if (m_turnEditor && m_turnEditorRange) {
        input.editorRange = m_turnEditorRange;
        input.editorHeight = fitting(m_turnEditor, m_columns.textWidth + 16);
    }
    if (m_codingBar)
        input.barSize = QSizeF(m_codingBar->sizeHint());
    input.selection = selectedRange();
    // The rectangles handed over include the text origin, so the resulting frames are in page
    // coordinates. The result must be stored before the two calls below, which read its bottom and
    // its frames.
    m_margin = m_marginLayout.lay(input, [this](TextRange range) { return rects(range); });
    updateScrollRange();
    placeHosted();
}

double TranscriptTextView::pageHeight() const
{
    ensureLaidOut();
    const double text = m_columns.textOrigin().y() + m_text.height();
    // The margin can reach further down than the text: text ending at 900 beside a margin ending
    // at 1000 makes a page of 1028.
    return std::max(text, m_margin.bottom) + bottomPadding;
}

QRectF TranscriptTextView::visibleRect() const
{
    return QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

double TranscriptTextView::visibleWidth() const
{
    return viewport()->width();
}

void TranscriptTextView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // A page step keeps 40 pixels of the old view in sight: a viewport of 600 steps by 560. A very
    // low viewport still moves by 20.
    bar->setPageStep(std::max(page - 40, 20));
    // Rounding up keeps the last part of a pixel within reach: a page of 1000.2 in a viewport of
    // 600 scrolls to 401. A page shorter than the viewport gets the range 0 to 0.
    bar->setRange(0, std::max(0, int(std::ceil(pageHeight())) - page));
}

void TranscriptTextView::scrollToY(double y)
{
    // The scroll bar holds the value to its range, so callers may ask for a place past the end.
    verticalScrollBar()->setValue(int(std::lround(y)));
}

void TranscriptTextView::scrollRangeToVisible(TextRange range)
{
    const QList<QRectF> r = rects(range);
    // A range that covers no visible text, such as an empty one or a lone line feed, leaves the
    // page where it is.
    if (r.isEmpty())
        return;
    const QRectF visible = visibleRect();
    // Only the range's first line decides; a long range may run on below the screen. A line at
    // 1000 in a viewport 600 high scrolls the page to 800.
    const QRectF target = r.first();
    // A line already on screen stays put; one off it comes to a third of
    // the way down, with the words around it.
    if (target.top() < visible.top() || target.bottom() > visible.bottom())
        scrollToY(std::max(0.0, target.top() - visible.height() / 3));
}

void TranscriptTextView::showFindIndicator(TextRange range)
{
    m_flash = range;
    // Starting a running timer begins it anew, so a second match shown soon after the first gets
    // its full time.
    m_flashTimer.start(flashMilliseconds);
    redraw();
}

// --- Hosted views -------------------------------------------------------------

void TranscriptTextView::host(QPointer<QWidget> &slot, QWidget *view)
{
    // Passing the widget already held must do nothing, or it would be scheduled for deletion and
    // then shown again.
    if (slot == view)
        return;
    // The view goes from the page at once; it is deleted once its own
    // event, perhaps the click that let it go, is over.
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = view;
    if (view) {
        // The viewport becomes the owner and the frame of reference for the widget's geometry.
        // Changing the parent hides a widget, hence the `show` after it.
        view->setParent(viewport());
        view->show();
    }
    layoutMargin();
}

void TranscriptTextView::setTurnEditor(QWidget *editor)
{
    host(m_turnEditor, editor);
}

void TranscriptTextView::setMarginCard(QWidget *card)
{
    host(m_marginCard, card);
}

void TranscriptTextView::setCodingBar(QWidget *bar)
{
    host(m_codingBar, bar);
}

void TranscriptTextView::placeHosted()
{
    // Frames are kept in page coordinates and widgets sit in the viewport, so the scroll value is
    // taken off here, on each scroll as well as after a layout.
    const double y = verticalScrollBar()->value();
    const auto place = [y](QWidget *view, const std::optional<QRectF> &frame) {
        // Without a frame the widget keeps the geometry it had.
        if (view && frame)
            view->setGeometry(frame->translated(0, -y).toRect());
    };
    // The card keeps its own width, centred in the room the margin gives.
    if (m_marginCard && m_margin.card) {
        QRectF frame = *m_margin.card;
        // A size hint of 250 in a frame 290 wide at x = 700 puts the card at 720; a hint wider
        // than the frame is cut to the frame.
        const double width = std::min(frame.width(), double(m_marginCard->sizeHint().width()));
        frame = QRectF(frame.x() + (frame.width() - width) / 2, frame.y(), width, frame.height());
        place(m_marginCard, frame);
    }
    place(m_turnEditor, m_margin.editor);
    place(m_codingBar, m_margin.bar);
}

// --- Painting and scrolling ---------------------------------------------------

TranscriptDrawing TranscriptTextView::drawing() const
{
    ensureLaidOut();
    const Appearance &appearance = Appearance::shared();
    TranscriptDrawing d;
    // A pointer to the view's own layout, not a copy, so the drawing is meant for use at once,
    // before the text is replaced.
    d.text = &m_text;
    d.columns = m_columns;
    d.marks = m_marks;
    d.labels = m_labels;
    d.currentTurn = m_currentTurn;
    d.listenWords = m_listenWords;
    d.currentWord = m_currentWord;
    d.placedLabels = m_margin.labels;
    d.marginCardFor = m_marginCardFor;
    d.selection = selectedRange();
    // The caret shows only with the focus and without selected text, which is why both focus
    // events redraw.
    if (hasFocus() && d.selection.isEmpty())
        d.caret = m_position;
    d.flash = m_flash;
    d.scheme = appearance.scheme();
    d.increasedContrast = appearance.increasedContrast();
    // The active group is named explicitly, so the selection keeps its colour when the window is
    // in the background.
    d.selectionColour = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return d;
}

void TranscriptTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const double y = verticalScrollBar()->value();
    // From here on the painter works in page coordinates, and the exposed rectangle is moved to
    // match: scrolled by 300, a rectangle at 10 becomes one at 310.
    painter.translate(0, -y);
    TranscriptPainter::paint(painter, drawing(), QRectF(event->rect()).translated(0, y));
}

void TranscriptTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bar is kept at full width while hidden too, so it is in place whenever it is shown.
    m_findBar->setGeometry(0, 0, width(), TranscriptFindBar::barHeight);
    // Only the scroll range follows the new size here; the columns change when `fit` is called.
    updateScrollRange();
    emit resized();
}

void TranscriptTextView::scrollContentsBy(int, int dy)
{
    placeHosted();
    // Scrolling a widget's pixels also moves its child widgets, and `placeHosted` has just moved
    // them, so with any of them present the viewport is repainted instead. Otherwise the pixels
    // are shifted and only the uncovered strip is painted.
    if (m_flash || m_marginCard || m_codingBar || m_turnEditor)
        viewport()->update();
    else
        viewport()->scroll(0, dy);
}

// --- Selection ------------------------------------------------------------------

TextRange TranscriptTextView::selectedRange() const
{
    // The anchor stays where the selection began and the position is the moving end, so either may
    // come first: anchor 8 and position 3 give 3 to 8.
    return {std::min(m_anchor, m_position), std::max(m_anchor, m_position)};
}

void TranscriptTextView::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype size = m_text.text().size();
    anchor = std::clamp(anchor, qsizetype(0), size);
    position = std::clamp(position, qsizetype(0), size);
    // Setting the same ends again sends no signal, which keeps small mouse moves within one
    // character quiet. Otherwise the fields are written before the signal, so a listener reads the
    // new selection.
    if (anchor == m_anchor && position == m_position)
        return;
    m_anchor = anchor;
    m_position = position;
    redraw();
    emit selectionChanged();
}

void TranscriptTextView::setSelectedRange(TextRange range)
{
    setSelection(range.start, range.end);
}

QString TranscriptTextView::selectedText() const
{
    const TextRange range = selectedRange();
    return m_text.text().mid(range.start, range.length());
}

void TranscriptTextView::selectAll()
{
    setSelection(0, m_text.text().size());
}

void TranscriptTextView::copy()
{
    // With nothing selected the clipboard keeps what it holds.
    if (const QString text = selectedText(); !text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// --- Mouse ------------------------------------------------------------------------

QPointF TranscriptTextView::pagePoint(QPoint viewportPoint) const
{
    return QPointF(viewportPoint) + QPointF(0, verticalScrollBar()->value());
}

qsizetype TranscriptTextView::positionAt(QPoint viewportPoint) const
{
    ensureLaidOut();
    return m_text.positionAt(pagePoint(viewportPoint) - m_columns.textOrigin());
}

std::optional<QUuid> TranscriptTextView::passageAt(QPoint viewportPoint) const
{
    const QPointF point = pagePoint(viewportPoint);
    // This is the nearest position, even for a point in the blank beside a short line, so it only
    // narrows the marks down; the rectangles below decide whether the point is really on one.
    const qsizetype index = positionAt(viewportPoint);
    // Where marks overlap, the first in the list that holds the point wins.
    for (const PassageMark &mark : m_marks) {
        if (!mark.range.contains(index))
            continue;
        for (const QRectF &r : rects(mark.range)) {
            if (r.adjusted(-2, -2, 2, 2).contains(point))
                return mark.excerptID;
        }
    }
    return std::nullopt;
}

void TranscriptTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const qsizetype index = positionAt(event->position().toPoint());
    // With Shift the old anchor stays and the selection reaches to the click; otherwise both ends
    // go there.
    if (event->modifiers() & Qt::ShiftModifier)
        setSelection(m_anchor, index);
    else
        setSelection(index, index);
    m_dragging = true;
    // Kept in viewport coordinates, so `autoscroll` can reuse it while the pointer rests and the
    // page moves beneath it.
    m_dragPoint = event->position().toPoint();
}

void TranscriptTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragPoint = event->position().toPoint();
    setSelection(m_anchor, positionAt(m_dragPoint));
    // Above or below the page on screen, the page scrolls under the pointer.
    if (m_dragPoint.y() < 0 || m_dragPoint.y() > viewport()->height())
        m_autoscroll.start();
    else
        m_autoscroll.stop();
}

void TranscriptTextView::autoscroll()
{
    if (!m_dragging) {
        m_autoscroll.stop();
        return;
    }
    const int y = m_dragPoint.y();
    // How far the pointer is outside, negative above: at 630 in a viewport of 600 it is 30, so the
    // page moves 30 pixels a step. Further out is faster, up to 60.
    const int over = y < 0 ? y : y - viewport()->height();
    if (over == 0)
        return;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + std::clamp(over, -60, 60));
    // After the scroll the same viewport point lies over other text, so the selection is extended
    // without a mouse move.
    setSelection(m_anchor, positionAt(m_dragPoint));
}

void TranscriptTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragging = false;
    m_autoscroll.stop();
    // A click or a drag is known only now: a drag leaves words selected.
    if (!selectedRange().isEmpty())
        return;
    // A click off every passage is reported too, with an empty value.
    if (onClickPassage)
        onClickPassage(passageAt(event->position().toPoint()));
}

void TranscriptTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDoubleClick) {
        // The release that follows a double click would otherwise count as a plain click and call
        // `onClickPassage`.
        m_dragging = false;
        onDoubleClick(positionAt(event->position().toPoint()));
        return;
    }
    mousePressEvent(event);
}

// --- Keys -------------------------------------------------------------------------

qsizetype TranscriptTextView::wordBoundary(qsizetype from, bool forward)
{
    // Built on first use and kept between key presses, until `setText` drops it.
    if (!m_words)
        m_words.emplace(QTextBoundaryFinder::Word, m_text.text());
    QTextBoundaryFinder &words = *m_words;
    words.setPosition(from);
    // Caret moves by words stop at their ends going forward, at their starts
    // going back, as text fields do.
    while (true) {
        const qsizetype at = forward ? words.toNextBoundary() : words.toPreviousBoundary();
        // No boundary is left in this direction, so the move ends at the text's edge.
        if (at < 0)
            return forward ? m_text.text().size() : 0;
        // The finder also stops at boundaries of the other kind, which are skipped. In "one two",
        // going forward from 3 passes 4, where a word starts, and stops at 7; going back from 7
        // stops at 4.
        const auto reasons = words.boundaryReasons();
        if (forward ? reasons.testFlag(QTextBoundaryFinder::EndOfItem) : reasons.testFlag(QTextBoundaryFinder::StartOfItem))
            return at;
    }
}

std::optional<qsizetype> TranscriptTextView::moved(QKeyEvent *event, bool *extend)
{
    ensureLaidOut();
    using K = QKeySequence::StandardKey;
    const qsizetype p = m_position;
    const qsizetype end = m_text.text().size();
    // A page move keeps one line of the old page: 600 high with lines of 30 gives 19. The lower
    // bounds avoid dividing by zero for an empty layout and moving by no line at all.
    const int pageLines = std::max(1, int(viewport()->height() / std::max(m_text.lineHeight(), 1.0)) - 1);
    const TextRange selection = selectedRange();
    struct Move {
        K move;
        K select;
        std::function<qsizetype()> to;
    };
    // Each row pairs a plain move with its selecting form and works out the target only if
    // matched. A plain step by a character with text selected goes to the selection's edge
    // instead: with 3 to 8 selected, forward gives 8 and back gives 3.
    const Move moves[] = {
        {K::MoveToNextChar, K::SelectNextChar,
         [&] { return selection.isEmpty() || *extend ? std::min(p + 1, end) : selection.end; }},
        {K::MoveToPreviousChar, K::SelectPreviousChar,
         [&] { return selection.isEmpty() || *extend ? std::max(p - 1, qsizetype(0)) : selection.start; }},
        {K::MoveToNextWord, K::SelectNextWord, [&] { return wordBoundary(p, true); }},
        {K::MoveToPreviousWord, K::SelectPreviousWord, [&] { return wordBoundary(p, false); }},
        {K::MoveToNextLine, K::SelectNextLine, [&] { return m_text.lineMoved(p, 1); }},
        {K::MoveToPreviousLine, K::SelectPreviousLine, [&] { return m_text.lineMoved(p, -1); }},
        {K::MoveToNextPage, K::SelectNextPage, [&] { return m_text.lineMoved(p, pageLines); }},
        {K::MoveToPreviousPage, K::SelectPreviousPage, [&] { return m_text.lineMoved(p, -pageLines); }},
        {K::MoveToStartOfLine, K::SelectStartOfLine, [&] { return m_text.lineAt(p).start; }},
        {K::MoveToEndOfLine, K::SelectEndOfLine, [&] { return m_text.lineAt(p).end; }},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, [] { return qsizetype(0); }},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, [&] { return end; }},
    };
    for (const Move &m : moves) {
        const bool select = event->matches(m.select);
        if (select || event->matches(m.move)) {
            *extend = select;
            return m.to();
        }
    }
    return std::nullopt;
}

void TranscriptTextView::keyPressEvent(QKeyEvent *event)
{
    // The handler is asked first and can take any key, including those for copying and moving.
    if (onKey && onKey(event)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    bool extend = false;
    if (const std::optional<qsizetype> to = moved(event, &extend)) {
        // Without extending, the anchor moves along and the selection becomes empty.
        setSelection(extend ? m_anchor : *to, *to);
        // An empty range has no rectangle to scroll to, so the character after the caret stands
        // for it.
        scrollRangeToVisible({m_position, m_position + 1});
        return;
    }
    // Leaves the key to the parent widget.
    event->ignore();
}

void TranscriptTextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    redraw();
}

void TranscriptTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    redraw();
}

// --- Find -------------------------------------------------------------------------

void TranscriptTextView::collapseSelectionToStart()
{
    const qsizetype start = selectedRange().start;
    setSelection(start, start);
}

void TranscriptTextView::performFind(Action action)
{
    const QString query = m_findBar->query();
    // Next and previous also open the bar when there is no query to look for.
    if (action == Action::showFindInterface || query.isEmpty()) {
        // The top margin pushes the viewport down by the bar's height, so the bar covers no text.
        setViewportMargins(0, TranscriptFindBar::barHeight, 0, 0);
        m_findBar->show();
        m_findBar->raise();
        m_findBar->field()->setFocus(Qt::ShortcutFocusReason);
        m_findBar->field()->selectAll();
        return;
    }
    const TextRange selection = selectedRange();
    // Forward starts after the selected match, so that it is not found again; backward looks only
    // before its start.
    if (action == Action::nextMatch)
        find(query, selection.isEmpty() ? selection.start : selection.end, true);
    else
        find(query, selection.start, false);
}

void TranscriptTextView::find(const QString &query, qsizetype from, bool forward)
{
    if (query.isEmpty()) {
        // An empty query counts as found and leaves the selection alone.
        m_findBar->setFound(true);
        return;
    }
    const QString &text = m_text.text();
    qsizetype at = -1;
    if (forward) {
        at = text.indexOf(query, from, Qt::CaseInsensitive);
        // Nothing from here to the end, so the search starts over at the top.
        if (at < 0)
            at = text.indexOf(query, 0, Qt::CaseInsensitive);
    } else {
        // One less than `from` leaves out a match starting there. At 0 that would be -1, which Qt
        // reads as the last character, so the search is left to the wrap below. With matches at 4
        // and 20, going back from 20 gives 4, and from 4 gives 20.
        at = from > 0 ? text.lastIndexOf(query, from - 1, Qt::CaseInsensitive) : -1;
        if (at < 0)
            at = text.lastIndexOf(query, -1, Qt::CaseInsensitive);
    }
    m_findBar->setFound(at >= 0);
    if (at < 0)
        return;
    const TextRange hit{at, at + query.size()};
    setSelectedRange(hit);
    scrollRangeToVisible(hit);
    showFindIndicator(hit);
}

void TranscriptTextView::hideFindBar()
{
    m_findBar->hide();
    setViewportMargins(0, 0, 0, 0);
    // The focus returns to the page, so keys move its caret again.
    setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
