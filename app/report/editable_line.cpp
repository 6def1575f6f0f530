/*
 * Shows one bound string through two stacked faces, a wrapped label for reading and a growing text
 * field for editing. Text typed into the field goes out through the binding, while refresh()
 * brings outside changes in. showFace() picks the face from the edit flag and the bound text.
 * Focus drives that flag: the event filter raises it when the field gains focus and lowers it when
 * focus leaves or Return is pressed.
 */
#include "app/report/editable_line.h"

#include "app/design/ink_label.h"
#include "app/report/report_tr.h"
#include "app/window/growing_text_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStackedLayout>

namespace velmora {

EditableLine::EditableLine(Binding text, const QString &placeholder, const QFont &font,
                           std::function<QColor()> colour, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour))
{
    m_faces = new QStackedLayout(this);
    m_faces->setContentsMargins(0, 0, 0, 0);
    auto *reading = new InkLabel(QString(), font, m_colour, this);
    reading->setTextFormat(Qt::PlainText);
    reading->setWordWrap(true);
    reading->setToolTip(ReportTr::tr("Double-click to edit"));
    reading->installEventFilter(this);
    m_reading = reading;
    m_field = new GrowingTextField(1, 12, placeholder, this);
    m_field->setFont(font);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    // The field's colour is asked for once, here, while the label is handed the function itself.
    m_field->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: %1; }")
                               .arg(m_colour().name(QColor::HexArgb)));
    m_field->installEventFilter(this);
    m_faces->addWidget(m_reading);
    m_faces->addWidget(m_field);
    // A change made while the field has no focus is still written, but does not start an edit.
    connect(m_field, &QTextEdit::textChanged, this, [this] {
        m_text.set(m_field->text());
        if (m_field->hasFocus())
            setEditing(true);
    });
    refresh();
}

void EditableLine::refresh()
{
    const QString text = m_text.get();
    if (m_field->text() != text) {
        // Without the blocker, loading the text would emit textChanged and write it straight back
        // through the binding.
        const QSignalBlocker quiet(m_field);
        m_field->setText(text);
    }
    m_reading->setText(text);
    showFace();
}

void EditableLine::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    showFace();
}

void EditableLine::showFace()
{
    const bool field = m_editing || m_text.get().isEmpty();
    m_reading->setText(m_text.get());
    m_faces->setCurrentWidget(field ? static_cast<QWidget *>(m_field) : m_reading);
    // Focus is taken for an edit only, so an empty line that merely shows its field does not pull
    // the focus away from another control.
    if (field && m_editing && !m_field->hasFocus() && isVisible())
        m_field->setFocus(Qt::OtherFocusReason);
}

bool EditableLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reading && event->type() == QEvent::MouseButtonDblClick) {
        // The flag goes up before the faces are switched, because showFace() would otherwise keep
        // the label for a text that is not empty. The FocusIn that follows finds the flag set and
        // returns early.
        m_editing = true;
        showFace();
        m_field->setFocus(Qt::MouseFocusReason);
        QTextCursor end = m_field->textCursor();
        end.movePosition(QTextCursor::End);
        m_field->setTextCursor(end);
        return true;
    }
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setEditing(true);
            break;
        case QEvent::FocusOut:
            setEditing(false);
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                // A plain Return is consumed, so no line break enters the text; with Shift held it
                // reaches the field.
                setEditing(false);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
