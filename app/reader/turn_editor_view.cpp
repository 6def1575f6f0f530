/*
 * Provides a plain-text box for correcting one turn, which reports to its owner through callbacks
 * and never changes the study itself. Return ends the edit at once, while a lost focus or a line
 * break in the text queues the ending for the event loop. These endings and Escape share one
 * finished flag, so the first to arrive wins and later ones do nothing. Until then, text changes
 * make the enclosing transcript view lay out its margin again.
 */
#include "app/reader/turn_editor_view.h"

#include "app/design/color.h"
#include "app/reader/transcript_text_view.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace velmora {

namespace {
// Used for both the viewport margins and the size hint, which must agree or the last line would be
// cut off or leave a gap.
constexpr int verticalInset = 6;

Qt::KeyboardModifiers significant(const QKeyEvent *event)
{
    // Keypad and group-switch flags say where a key is, not what it means.
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
} // namespace

TurnEditorView::TurnEditorView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    // Tab therefore leaves the editor, and the lost focus then keeps the words.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    setFrameStyle(QFrame::NoFrame);
    setViewportMargins(8, verticalInset, 8, verticalInset);
    setAutoFillBackground(true);
    connect(this, &QTextEdit::textChanged, this, &TurnEditorView::changed);
}

QString TurnEditorView::rawText() const
{
    // The plain-text export would turn no-break spaces into spaces.
    QString text = document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

QString TurnEditorView::cleaned(const QString &text)
{
    QString spaced = text;
    spaced.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = spaced.size();
    while (start < end && blank(spaced.at(start)))
        ++start;
    while (end > start && blank(spaced.at(end - 1)))
        --end;
    return spaced.mid(start, end - start);
}

void TurnEditorView::finish(bool commit)
{
    if (m_finished)
        return;
    // Set before the callbacks run, so that a focus loss they cause finds the edit already over.
    m_finished = true;
    const QString text = cleaned(rawText());
    if (commit && !text.isEmpty()) {
        if (onCommit)
            onCommit(text);
    } else if (onCancel) {
        onCancel();
    }
}

void TurnEditorView::finishLater()
{
    QPointer<TurnEditorView> self(this);
    // The text is read when the timer fires, not when it is queued. Several may be waiting; the
    // first ends the edit and the others return early.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->finish(true);
    });
}

QSize TurnEditorView::sizeHint() const
{
    const double height = document()->size().height() + 2 * verticalInset;
    // Rounded up so that a fraction of a pixel doesn't clip the words: a document 40.2 high gives
    // 52.2 with both insets, hence 53.
    return QSize(QTextEdit::sizeHint().width(), int(std::ceil(height)));
}

QSize TurnEditorView::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

bool TurnEditorView::event(QEvent *event)
{
    // Undo and Redo stay the editor's own while it has the keyboard, not
    // the study's menu commands.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the keys as an ordinary key press here instead
        // of firing a matching menu shortcut.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    }
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        // The accent edge around the words, over the ground.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Color::accentInk(), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on whole pixels, so the edge stays inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
    return handled;
}

void TurnEditorView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = significant(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier) {
            finish(true);
            return;
        }
        break;
    case Qt::Key_Escape:
        if (!m_finished) {
            m_finished = true;
            if (onCancel)
                onCancel();
        }
        return;
    case Qt::Key_Space:
        if (modifiers == Qt::AltModifier) {
            if (onPlayPause)
                onPlayPause();
            return;
        }
        break;
    case Qt::Key_Left:
        if (modifiers == Qt::AltModifier) {
            if (onReplay)
                onReplay();
            return;
        }
        break;
    default:
        break;
    }
    QTextEdit::keyPressEvent(event);
}

void TurnEditorView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Another window or the editor's own context menu is no ending: the
    // researcher comes back to the words.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!m_finished)
        finishLater();
}

void TurnEditorView::changed()
{
    // With a break in the text the edit is about to end, so no new layout is asked for.
    if (rawText().contains(QLatin1Char('\n'))) {
        finishLater();
        return;
    }
    // The editor grows and shrinks with its words.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *text = qobject_cast<TranscriptTextView *>(up)) {
            text->layoutMargin();
            return;
        }
    }
}

} // namespace velmora
