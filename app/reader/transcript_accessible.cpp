/*
 * Translates between Qt's text accessibility interface and the transcript view. Nothing is stored
 * here: each question is answered from the view's current text, selection or geometry, and changes
 * go back through the view's own setters. Offsets are UTF-16 positions in the flat text, with the
 * end exclusive.
 */
#include "app/reader/transcript_accessible.h"

#include "app/reader/transcript_text_view.h"

#include <QScrollBar>

namespace velmora {

TranscriptAccessible::TranscriptAccessible(TranscriptTextView *view) : QAccessibleWidget(view, QAccessible::EditableText)
{
}

// Qt asks with the class name of an object and then those of its base classes. Null means that the
// object is not ours, and the search goes on. The name must match the class with its namespace.
static QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("velmora::TranscriptTextView") && object && object->isWidgetType())
        return new TranscriptAccessible(static_cast<TranscriptTextView *>(object));
    return nullptr;
}

void TranscriptAccessible::install()
{
    // A static local is initialised once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

TranscriptTextView *TranscriptAccessible::view() const
{
    return static_cast<TranscriptTextView *>(widget());
}

void *TranscriptAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this answer Qt would see a plain widget and not ask for text, caret or selection.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TranscriptAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const TextRange range = view()->selectedRange();
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && !range.isEmpty()) {
        *startOffset = int(range.start);
        *endOffset = int(range.end);
    }
}

int TranscriptAccessible::selectionCount() const
{
    return view()->selectedRange().isEmpty() ? 0 : 1;
}

void TranscriptAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TranscriptAccessible::removeSelection(int)
{
    view()->collapseSelectionToStart();
}

void TranscriptAccessible::setSelection(int, int startOffset, int endOffset)
{
    view()->setSelectedRange({startOffset, endOffset});
}

int TranscriptAccessible::cursorPosition() const
{
    return int(view()->caretPosition());
}

void TranscriptAccessible::setCursorPosition(int position)
{
    // An empty range is a caret.
    view()->setSelectedRange({position, position});
}

QString TranscriptAccessible::text(int startOffset, int endOffset) const
{
    return view()->string().mid(startOffset, endOffset - startOffset);
}

int TranscriptAccessible::characterCount() const
{
    return int(view()->string().size());
}

QRect TranscriptAccessible::characterRect(int offset) const
{
    const QList<QRectF> r = view()->rects({offset, offset + 1});
    if (r.isEmpty())
        return {};
    // Rectangles are in page coordinates. With the page scrolled by 300, a character at 340 lies
    // at 40 in the viewport, which is then mapped to the screen.
    const QRectF onScreen = r.first().translated(0, -view()->verticalScrollBar()->value());
    return QRect(view()->viewport()->mapToGlobal(onScreen.topLeft().toPoint()), onScreen.size().toSize());
}

int TranscriptAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // The way back from characterRect: scrolling is added, then the text's origin is taken off,
    // since the layout counts from there.
    const QPointF page = QPointF(local) + QPointF(0, view()->verticalScrollBar()->value());
    return int(view()->textLayout().positionAt(page - view()->columns().textOrigin()));
}

void TranscriptAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    view()->scrollRangeToVisible({startIndex, endIndex});
}

QString TranscriptAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

} // namespace velmora
