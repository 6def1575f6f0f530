/*
 * Shows the first waiting passage of the current inbox tab on a card and turns key presses into
 * changes of the study model. Control runs in a loop: a press changes the model, the model's
 * signals run refresh, and refresh looks up the first passage again and updates the card, replaces
 * it or puts up the end page. No queue position is stored here, so what is on screen follows from
 * the model alone. An event filter on the view and the widgets inside it brings the presses in,
 * whichever of them has the focus.
 */
#include "app/inbox_codebook/inbox_view.h"

#include "app/design/color.h"
#include "app/inbox_codebook/all_reviewed.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/inbox_counts.h"
#include "app/inbox_codebook/inbox_keys.h"
#include "app/inbox_codebook/segmented.h"
#include "app/inbox_codebook/suggestion_focus.h"
#include "app/inbox_codebook/worth_a_look_focus.h"
#include "app/study/study_model.h"
#include "app/window/header_bar.h"
#include "app/window/progress_line.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The paper behind the card, and the geometry around it: at most the
// card's width plus its margins, centred in the page.
class CardPage : public QWidget {
public:
    // The card is reparented into the block, so it lives and dies with the page.
    CardPage(FocusCard *card, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        auto *block = new QWidget(this);
        // The Expanding block takes the width first, up to 828 + 2 * 64 = 956 pixels; what is left
        // beyond that falls evenly on both sides and centres it.
        block->setMaximumWidth(InboxView::cardWidth + 2 * InboxView::sideMargin);
        block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(InboxView::sideMargin, InboxView::topMargin, InboxView::sideMargin, 0);
        column->setSpacing(0);
        card->setParent(block);
        column->addWidget(card);
        // Takes up the spare height, so a short card stays at the top instead of being stretched.
        column->addStretch(1);
        row->addWidget(block);
        row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Color::paper());
    }
};

// Picks the card class: passages in this state get WorthALookFocus, the others SuggestionFocus.
bool isWorthALook(const InterviewExcerpt &item)
{
    return item.excerpt.state == ExcerptState::worthALook;
}

} // namespace

InboxView::InboxView(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new Segmented;
    const InboxCounts counts = InboxCounts::of(model);
    m_tabs->bindInboxTab(model, counts.suggestionsLabel(), counts.worthALookLabel());
    m_header = new HeaderBar(InboxCodebookTr::tr("Inbox"), counts.detail(), model, m_tabs, this);
    column->addWidget(m_header);
    m_progress = new ProgressLine(std::nullopt, this);
    // A hidden progress line keeps its height, so the body below does not jump when the last
    // passage is decided.
    QSizePolicy keepsPlace = m_progress->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepsPlace);
    column->addWidget(m_progress);
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addWidget(m_body, 1);
    m_hints = new KeyHints(hints(), this);
    column->addWidget(m_hints);

    // One walk covers the fixed parts built above; the card or end page that refresh makes next is
    // picked up through ChildAdded.
    watch(this);
    connect(&model, &StudyModel::fileChanged, this, &InboxView::refresh);
    connect(&model, &StudyModel::inboxTabChanged, this, &InboxView::refresh);
    refresh();
}

// These are labels only. InboxKeys::decide settles what a key does, so a change there needs one
// here too.
QList<KeyHints::Hint> InboxView::hints()
{
    return {
        {InboxCodebookTr::tr("↩"), InboxCodebookTr::tr("accept")},
        {InboxCodebookTr::tr("1–9"), InboxCodebookTr::tr("file elsewhere")},
        {InboxCodebookTr::tr("N"), InboxCodebookTr::tr("new theme")},
        {InboxCodebookTr::tr("⌫"), InboxCodebookTr::tr("not relevant")},
        {QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText), InboxCodebookTr::tr("undo")},
        {InboxCodebookTr::tr("esc"), InboxCodebookTr::tr("back to the transcript")},
    };
}

std::optional<InterviewExcerpt> InboxView::head() const
{
    if (!m_model)
        return std::nullopt;
    // The first pair of the tab's queue, found without copying the queue:
    // the same states, in the same study order.
    const bool worth = m_model->inboxTab() == InboxTab::worthALook;
    // Interviews are walked in file order, and excerpts in order within each. With states kept,
    // worthALook, suggested, the suggestions tab gets the third and the other tab the second.
    for (const InterviewRecord &interview : m_model->file().interviews)
        for (const Excerpt &e : interview.excerpts)
            if (worth ? e.state == ExcerptState::worthALook
                      : e.state == ExcerptState::suggested || e.state == ExcerptState::notFiled)
                return InterviewExcerpt{interview, e};
    return std::nullopt;
}

void InboxView::refresh()
{
    if (!m_model)
        return;
    const InboxCounts counts = InboxCounts::of(*m_model);
    m_header->setDetail(counts.detail());
    m_tabs->setLabels({counts.suggestionsLabel(), counts.worthALookLabel()});
    m_progress->setValue(counts.progress());
    // Waiting passages are counted over both tabs, so the progress line can stay up while this tab
    // shows the end page.
    m_progress->setVisible(counts.waiting() > 0);

    const std::optional<InterviewExcerpt> first = head();
    if (!first) {
        dropCard();
        m_hints->hide();
        // An end page already up is kept, so repeated refreshes do not add a second one to the
        // layout.
        if (!m_allReviewed) {
            m_allReviewed = new AllReviewed(*m_model, m_body);
            m_body->layout()->addWidget(m_allReviewed);
            m_allReviewed->show();
        }
        return;
    }
    if (m_allReviewed) {
        m_allReviewed->hide();
        m_allReviewed->deleteLater();
        // Cleared at once, although the widget lives on until the event loop deletes it; otherwise
        // a later refresh could take the old page for a current one.
        m_allReviewed = nullptr;
    }
    m_hints->show();
    showCard(*first);
}

void InboxView::showCard(const InterviewExcerpt &head)
{
    // The kind is compared as well as the id: a passage that turns from suggested to worthALook
    // keeps its id but needs the other card class.
    if (m_card && m_card->item().excerpt.id == head.excerpt.id && isWorthALook(m_card->item()) == isWorthALook(head)) {
        m_card->refresh(head);
        return;
    }
    dropCard();
    // The cast gives both branches a common type, since neither card class converts to the other.
    FocusCard *card = isWorthALook(head) ? static_cast<FocusCard *>(new WorthALookFocus(*m_model, head))
                                         : new SuggestionFocus(*m_model, head);
    // Set only after dropCard, which clears this pointer.
    m_card = card;
    if (!m_scroll) {
        m_scroll = new QScrollArea(m_body);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_body->layout()->addWidget(m_scroll);
    }
    // The page is new with each passage and starts at its top; the scroll
    // area around it is kept, which spares making its bars again.
    m_scroll->setWidget(new CardPage(card, m_scroll));
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->show();
}

void InboxView::dropCard()
{
    // takeWidget gives the page back undeleted, whereas setWidget on a filled scroll area would
    // delete the old page on the spot.
    if (m_scroll) {
        // Later: the change may come from a click inside the old card.
        if (QWidget *page = m_scroll->takeWidget()) {
            page->hide();
            page->deleteLater();
        }
        m_scroll->hide();
    }
    m_card = nullptr;
}

bool InboxView::handle(const QKeyEvent &event)
{
    if (!m_model)
        return false;
    const std::optional<InterviewExcerpt> first = head();
    const StudyFile &file = m_model->file();
    using Kind = InboxKeys::Decision::Kind;
    const InboxKeys::Decision decision =
        InboxKeys::decide(InboxKeys::Press::of(event), first ? std::optional<Excerpt>(first->excerpt) : std::nullopt,
                          m_model->betterTheme(), m_model->themesByWeight(), file.codebook);
    // The kinds ignored and nothing differ: ignored lets the press travel on, nothing swallows it
    // without a change.
    if (decision.kind == Kind::ignored)
        return false;
    // Reading first here relies on decide answering ignored when it was given no passage; any new
    // key has to keep to that.
    const QUuid id = first->excerpt.id;
    StudyModel &model = *m_model;
    switch (decision.kind) {
    case Kind::ignored:
    case Kind::nothing:
        break;
    case Kind::accept:
        model.accept(id);
        break;
    case Kind::keep:
        model.keep(id);
        break;
    case Kind::file:
        model.fileUnder(id, decision.theme);
        break;
    case Kind::notRelevant:
        model.notRelevant(id);
        break;
    // The place changes last, so whoever reacts to it finds the interview and the excerpt already
    // set.
    case Kind::open:
        model.setOpenInterview(first->interview.id);
        model.setSelectedExcerpt(id);
        model.setPlace(Place::sessions);
        break;
    case Kind::newTheme:
        model.setSheet(StudySheet::newTheme(id));
        break;
    }
    return true;
}

// Defined here because turning a QPointer into a plain pointer needs the full class, and the
// header only declares these names.
FocusCard *InboxView::card() const { return m_card; }
QScrollArea *InboxView::scrollArea() const { return m_scroll; }
AllReviewed *InboxView::allReviewed() const { return m_allReviewed; }

// A widget can be reached twice, by this walk and by ChildAdded. Installing the same filter again
// only moves it to the front, so it still runs once per event.
void InboxView::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

void InboxView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

bool InboxView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // The child may still be under construction, so only basic QObject calls are made on it;
    // widgets it adds afterwards announce themselves, as it is watched by then.
    case QEvent::ChildAdded:
        // Widgets made later (each new card) are watched as they come.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watch(child);
        break;
    // Returning true ends the press here. One left alone goes to its widget and, if ignored there,
    // climbs to the parent, where this filter asks handle again.
    case QEvent::KeyPress:
        if (handle(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
