/*
 * Shows one claim as either an editable field or a read-only sentence with citation chips, stacked
 * in one column with a note below. The host calls show() with the current claim, which picks the
 * visible one, refills the sentence through fillText() if needed and fits its height. Typing,
 * dropped passages, link clicks, keys and menu choices go back through the action functions, and
 * the claim itself is not changed here. Those functions are called unchecked, so they must be set.
 */
#include "app/report/claim_row.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "app/window/growing_text_field.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The note under a claim. A check shows or clears the notes of every claim
// at once, and the page then asks each for its size at a width several
// times over: the answers are kept until its text, face or style changes.
class NoteLabel : public InkLabel {
public:
    using InkLabel::InkLabel;

    int heightForWidth(int width) const override
    {
        // Comes before the lookup, or a height worked out for the old text could be returned.
        renew();
        if (const auto found = m_heights.constFind(width); found != m_heights.cend())
            return *found;
        const int height = InkLabel::heightForWidth(width);
        m_heights.insert(width, height);
        return height;
    }
    QSize sizeHint() const override
    {
        renew();
        if (!m_size)
            m_size = InkLabel::sizeHint();
        return *m_size;
    }
    QSize minimumSizeHint() const override
    {
        renew();
        if (!m_minimum)
            m_minimum = InkLabel::minimumSizeHint();
        return *m_minimum;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // Cleared before the base class handles the event, so a size asked for meanwhile is worked
        // out anew.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            forget();
        InkLabel::changeEvent(event);
    }

private:
    // What was kept holds for the text it was worked out for.
    void renew() const
    {
        // A new text is noticed at the next size request, not when it is set. Setting the same
        // text again keeps the sizes.
        if (text() != m_measured) {
            forget();
            m_measured = text();
        }
    }
    void forget() const
    {
        m_heights.clear();
        m_size.reset();
        m_minimum.reset();
    }

    mutable QString m_measured;
    mutable QHash<int, int> m_heights;
    mutable std::optional<QSize> m_size;
    mutable std::optional<QSize> m_minimum;
};

} // namespace

// The field and the sentence share this face, so the text looks alike in both. It is 16 at scale 1
// and 20 at scale 1.25.
static QFont claimFace()
{
    return Typeface::caslon(16 * TextSize::shared().scale());
}

ClaimRow::ClaimRow(StudyModel &model, const QUuid &finding, const QUuid &claim, Actions actions, QWidget *parent)
    : QWidget(parent), m_model(model), m_finding(finding), m_claim(claim), m_actions(std::move(actions))
{
    setAcceptDrops(true);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    m_field = new GrowingTextField(1, 20, ReportTr::tr("A sentence that states what people said"), this);
    m_field->setFont(claimFace());
    m_field->setFrameShape(QFrame::NoFrame);
    // The field and the sentence both refuse drops, on the widget and its viewport, so that a drag
    // over them reaches the row. Otherwise the field would take dropped passages as plain text.
    m_field->setAcceptDrops(false);
    m_field->viewport()->setAcceptDrops(false);
    m_field->installEventFilter(this);
    // Runs for every change of the text, so show() has to block signals when it sets the text
    // itself.
    connect(m_field, &QTextEdit::textChanged, this, [this] { m_actions.write(m_field->text()); });
    m_sentence = new QTextBrowser(this);
    // The browser would otherwise try to load a clicked citation as a new document in place of the
    // sentence. anchorClicked is still emitted and goes to the host.
    m_sentence->setOpenLinks(false);
    m_sentence->setOpenExternalLinks(false);
    m_sentence->setFrameShape(QFrame::NoFrame);
    m_sentence->setAcceptDrops(false);
    m_sentence->viewport()->setAcceptDrops(false);
    // No scroll bars are needed, since fitSentence() sets the height from the laid out text.
    m_sentence->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sentence->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sentence->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sentence->viewport()->setAutoFillBackground(false);
    m_sentence->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_sentence->viewport()->installEventFilter(this);
    connect(m_sentence, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { m_actions.follow(link); });
    m_note = new NoteLabel(QString(), Typeface::system(12), Color::needsYou, this);
    // NoteLabel does not watch word wrap or margins, so both are set before the label joins the
    // layout. Changing them alone later would not clear the sizes it keeps.
    m_note->setWordWrap(true);
    m_note->setContentsMargins(10, 6, 10, 6);
    m_note->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                              .arg(Color::needsYouGround().name(QColor::HexArgb)));
    rows->addWidget(m_field);
    rows->addWidget(m_sentence);
    rows->addWidget(m_note);
}

void ClaimRow::fillText(QTextDocument &document, const StudyModel &model, const Claim &claim, const QFont &face)
{
    document.clear();
    document.setDefaultFont(face);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setLineHeight(6, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat plain;
    plain.setFont(face);
    plain.setForeground(Color::ink());
    cursor.insertText(claim.text, plain);
    QFont chipFont = Typeface::system(10.5, QFont::DemiBold);
    for (const QUuid &id : claim.citations) {
        const std::optional<InterviewExcerpt> found = model.locate(id);
        // A citation whose passage cannot be located gets no chip, though it stays in the claim.
        if (!found)
            continue;
        // The space has the plain format, so neighbouring chips do not run together into one
        // background and one link.
        cursor.insertText(QStringLiteral(" "), plain);
        QTextCharFormat chip;
        chip.setFont(chipFont);
        chip.setForeground(Color::accentInk());
        chip.setBackground(Color::keptGround());
        chip.setBaselineOffset(2);
        chip.setAnchor(true);
        // The id travels in the link, which is how a click tells the host which passage is meant.
        chip.setAnchorHref(ReportRules::citeLink(id).toString());
        cursor.insertText(ReportRules::chipText(StudyModel::citation(found->excerpt, found->interview)), chip);
    }
}

void ClaimRow::show(const Claim &claim, const std::optional<ClaimStatus> &status, bool editing)
{
    // An empty claim gets the field even when it is not being edited, as there is no sentence to
    // show.
    const bool field = editing || claim.text.isEmpty();
    if (m_field->text() != claim.text) {
        // Without this, showing a claim would send its text straight back to the host as if it had
        // been typed.
        const QSignalBlocker quiet(m_field);
        m_field->setText(claim.text);
    }
    m_field->setVisible(field);
    m_sentence->setVisible(!field);
    // The sentence is laid out again only when what it shows changed.
    QStringList chips;
    // Compared along with the text, because a passage can vanish or return while the claim's own
    // text stays the same.
    for (const QUuid &id : claim.citations) {
        if (const std::optional<InterviewExcerpt> found = m_model.locate(id))
            chips << StudyModel::citation(found->excerpt, found->interview);
    }
    // While the field shows, the sentence is left as it was; it is compared and filled again when
    // editing ends.
    if (!field && (claim.text != m_filledText || chips != m_chips || !m_filled)) {
        m_filled = true;
        m_filledText = claim.text;
        m_chips = chips;
        fillText(*m_sentence->document(), m_model, claim, claimFace());
        fitSentence();
    }
    // An empty claim's field comes into view once, when made.
    if (claim.text.isEmpty() && !m_madeField) {
        // Set before the call, so a host that answers by calling show() again does not get a
        // second one. If the claim is already being edited, there is nothing to report.
        m_madeField = true;
        if (!editing)
            m_actions.cameIntoView();
    }
    const QString note = status ? ReportRules::problem(*status) : QString();
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    m_shown = claim;
}

void ClaimRow::fitSentence()
{
    // Before the first layout the viewport may have no width; 600 then stands in until a resize
    // gives the real one.
    const int width = m_sentence->viewport()->width() > 0 ? m_sentence->viewport()->width() : 600;
    m_fittedWidth = width;
    m_sentence->document()->setTextWidth(width);
    // The cast drops the fraction and the 4 more than makes up for it: a text 57.6 high gets 61.
    m_sentence->setFixedHeight(static_cast<int>(m_sentence->document()->size().height()) + 4);
}

void ClaimRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sentence takes the height its lines need at the new width.
    if (m_sentence->isVisibleTo(this) && m_sentence->viewport()->width() != m_fittedWidth)
        fitSentence();
}

void ClaimRow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText() && !ReportRules::droppedPassages(event->mimeData()->text()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClaimRow::dragMoveEvent(QDragMoveEvent *event)
{
    // Moves are answered one by one, by the same test as the enter event.
    if (event->mimeData()->hasText() && !ReportRules::droppedPassages(event->mimeData()->text()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClaimRow::dropEvent(QDropEvent *event)
{
    const QList<QUuid> ids =
        event->mimeData()->hasText() ? ReportRules::droppedPassages(event->mimeData()->text()) : QList<QUuid>();
    // The text is read again at the drop; without a single passage in it the drop is refused and
    // nothing is cited.
    if (ids.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_actions.cite(ids);
}

void ClaimRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(ReportTr::tr("Edit Claim"), this, [this] { m_actions.setEditing(true); });
    menu.addAction(ReportTr::tr("Remove Claim"), this, [this] { m_actions.remove(); });
    menu.exec(event->globalPos());
}

bool ClaimRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return without modifiers ends editing and is swallowed, so it adds no line break. With
        // Shift held it passes on to the field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            m_actions.setEditing(false);
            return true;
        }
    }
    // Mouse events of a text browser arrive at its viewport, so the filter sits there. Returning
    // true keeps the double click from also selecting a word.
    if (watched == m_sentence->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_actions.setEditing(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
