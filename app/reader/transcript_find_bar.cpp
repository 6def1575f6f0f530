/*
 * Builds a one-row find bar and turns typing, clicks and keys into the signals queryEdited,
 * previous, next and done. It does no searching itself: whoever listens reads query() and hands
 * the outcome back through setFound, which fills the status label. Return and Escape are caught by
 * an event filter on the field, so they raise the same signals as the buttons.
 */
#include "app/reader/transcript_find_bar.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/reader/reader_tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace velmora {

TranscriptFindBar::TranscriptFindBar(QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_status(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_field->setPlaceholderText(ReaderTr::tr("Find in this interview"));
    m_field->setClearButtonEnabled(true);
    m_field->setAccessibleName(ReaderTr::tr("Find in this interview"));
    // Key presses go to the focused field, not to the bar around it, so the bar has to watch the
    // field to see them first.
    m_field->installEventFilter(this);
    m_status->setFont(Typeface::system(12));
    const auto button = [this, row](const QString &text, void (TranscriptFindBar::*signal)()) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setAutoRaise(true);
        // Clicking a button leaves the keyboard in the field, so typing and Return go on working.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, signal);
        row->addWidget(b);
    };
    row->addWidget(m_field, 1);
    row->addWidget(m_status);
    button(ReaderTr::tr("Previous"), &TranscriptFindBar::previous);
    button(ReaderTr::tr("Next"), &TranscriptFindBar::next);
    button(ReaderTr::tr("Done"), &TranscriptFindBar::done);
    connect(m_field, &QLineEdit::textEdited, this, &TranscriptFindBar::queryEdited);
    // Unlike textEdited, textChanged also fires when the program sets the text, so emptying the
    // field either way removes an old "Not found".
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_status->clear();
    });
    setFixedHeight(barHeight);
}

QString TranscriptFindBar::query() const
{
    return m_field->text();
}

void TranscriptFindBar::setFound(bool found)
{
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, Color::muted());
    m_status->setPalette(palette);
    // An empty query shows nothing even when found is false.
    m_status->setText(found || query().isEmpty() ? QString() : ReaderTr::tr("Not found"));
}

bool TranscriptFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            emit done();
            return true;
        }
        // Key_Enter is the keypad's key. Returning true consumes the press, so the field itself
        // doesn't handle it as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                emit previous();
            else
                emit next();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TranscriptFindBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::sidebarGround());
    // A line one unit high along the bottom edge: in a bar 40 high it starts at 39.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Color::hairline());
}

} // namespace velmora
