#include "app/window/growing_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace velmora {

GrowingTextField::GrowingTextField(int minimumLines, int maximumLines, const QString &placeholder, QWidget *parent)
    : QTextEdit(parent), m_minimumLines(minimumLines), m_maximumLines(maximumLines)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setPlaceholderText(placeholder);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

int GrowingTextField::heightFor(qreal documentHeight) const
{
    const int line = fontMetrics().lineSpacing();
    const qreal margins = 2 * document()->documentMargin();
    const qreal lowest = m_minimumLines * line + margins;
    const qreal highest = m_maximumLines * line + margins;
    return int(std::ceil(std::clamp(documentHeight, lowest, highest))) + 2 * frameWidth();
}

QSize GrowingTextField::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), heightFor(document()->size().height())};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void GrowingTextField::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        // A new paragraph, so the stored text holds a plain line break.
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    if (isReturn && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

} // namespace velmora
