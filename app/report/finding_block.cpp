/*
 * Lays out one finding as a numbered heading, a column of claim rows and a button for another
 * claim. What the user does goes out through the Actions callbacks, and the numbers, heading and
 * rows on show are set from outside by show() and setClaims(). The heading has a label and a field
 * in the same place, and show() makes one of them visible. An event filter on the claim rows
 * reports presses that would otherwise end in their text widgets.
 */
#include "app/report/finding_block.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/report/claim_row.h"
#include "app/report/report_tr.h"
#include "app/window/growing_text_field.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

// The callbacks are called without a test for empty ones, and calling an empty std::function
// throws, so every member of Actions has to be set.
FindingBlock::FindingBlock(const QUuid &finding, Actions actions, QWidget *parent)
    : QWidget(parent), m_finding(finding), m_actions(std::move(actions))
{
    const QFont serif = Typeface::caslon(19 * TextSize::shared().scale(), 500);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 24);
    rows->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    m_number = new InkLabel(QString(), serif, Color::ink2, this);
    m_heading = new InkLabel(QString(), serif, Color::ink, this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->installEventFilter(this);
    m_headingField = new QLineEdit(this);
    m_headingField->setPlaceholderText(ReportTr::tr("Heading"));
    m_headingField->setFont(serif);
    m_headingField->setFrame(false);
    // textEdited comes from typing and not from setText(), so filling the field in show() does not
    // write the heading back.
    connect(m_headingField, &QLineEdit::textEdited, this, [this](const QString &text) { m_actions.writeHeading(text); });
    connect(m_headingField, &QLineEdit::returnPressed, this, [this] { m_actions.setEditingHeading(false); });
    head->addWidget(m_number, 0, Qt::AlignTop);
    head->addWidget(m_heading, 1);
    head->addWidget(m_headingField, 1);
    rows->addLayout(head);
    m_claims = new QVBoxLayout;
    m_claims->setSpacing(10);
    rows->addLayout(m_claims);
    m_addClaim = new QPushButton(ReportTr::tr("Add a claim"), this);
    m_addClaim->setFlat(true);
    m_addClaim->setFont(Typeface::system(12));
    m_addClaim->setCursor(Qt::PointingHandCursor);
    m_addClaim->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; color: %1; }")
                                  .arg(Color::muted().name(QColor::HexArgb)));
    connect(m_addClaim, &QPushButton::clicked, this, [this] { m_actions.addClaim(); });
    rows->addWidget(m_addClaim, 0, Qt::AlignLeft);
}

void FindingBlock::show(const Finding &finding, qsizetype number, bool current, bool editingHeading)
{
    m_number->setText(QString::number(number));
    static_cast<InkLabel *>(m_number)->setInk(current ? std::function<QColor()>(Color::accentInk)
                                                      : std::function<QColor()>(Color::ink2));
    m_heading->setText(finding.heading);
    m_heading->setVisible(!editingHeading);
    // setText() moves the cursor to the end, so an equal text is left alone; otherwise a refresh
    // after each keystroke would throw the cursor out of the middle of a word.
    if (m_headingField->text() != finding.heading) {
        const QSignalBlocker quiet(m_headingField);
        m_headingField->setText(finding.heading);
    }
    // This has to be read before setVisible() changes it. Focus is taken only on the step from
    // hidden to shown, so later calls during the same edit leave it where the user put it.
    const bool wasHidden = m_headingField->isHidden();
    m_headingField->setVisible(editingHeading);
    if (editingHeading && wasHidden && isVisible())
        m_headingField->setFocus(Qt::OtherFocusReason);
    m_addClaim->setVisible(current);
}

// Rows are compared by pointer and order, so new content inside the same rows does not cause a new
// layout. A row missing from the new list leaves the layout but is neither hidden nor deleted
// here.
void FindingBlock::setClaims(const QList<ClaimRow *> &rows)
{
    // The same rows in the same order stay as laid out.
    if (rows == m_rows)
        return;
    m_rows = rows;
    while (m_claims->count() > 0)
        m_claims->takeAt(0);
    for (ClaimRow *row : rows) {
        row->setParent(this);
        m_claims->addWidget(row);
        // setParent() hides a widget whose parent changes, so the row has to be shown again.
        row->setVisible(true);
        // A press inside a claim makes this finding current too.
        row->field()->installEventFilter(this);
        // A text browser gets its mouse events through its viewport, so the filter goes there.
        // Installing the same filter again does not double it, so a row passed in by a later call
        // still reports a press once.
        row->sentence()->viewport()->installEventFilter(this);
    }
}

void FindingBlock::mousePressEvent(QMouseEvent *event)
{
    m_actions.makeCurrent();
    QWidget::mousePressEvent(event);
}

void FindingBlock::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(ReportTr::tr("Edit Heading"), this, [this] { m_actions.setEditingHeading(true); });
    menu.addAction(ReportTr::tr("Remove Finding"), this, [this] { m_actions.remove(); });
    menu.exec(event->globalPos());
}

bool FindingBlock::eventFilter(QObject *watched, QEvent *event)
{
    // The heading is left out because a plain label passes its press on to this widget, where
    // mousePressEvent() makes the finding current; without the test it would happen twice. The
    // press is not consumed, so a claim's field still places its cursor.
    if (event->type() == QEvent::MouseButtonPress && watched != m_heading)
        m_actions.makeCurrent();
    if (watched == m_heading && event->type() == QEvent::MouseButtonDblClick) {
        m_actions.setEditingHeading(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
