/*
 * Shows the codebook place: a header over one page, which is a theme's own page, a hint when there
 * are no themes, or a scrolling page with cards or the time-line view. Model signals and clicks on
 * a theme end in refresh, which works out the page that is due and has showPage swap it in. The
 * scrolling page is built anew at each refresh, so pointers into it last only until the next one,
 * while a theme's page stays as long as that theme is shown. Sheets are requested through the
 * model.
 */
#include "app/inbox_codebook/codebook_view.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/card_arrangement.h"
#include "app/inbox_codebook/codebook_texts.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/link_button.h"
#include "app/inbox_codebook/segmented.h"
#include "app/inbox_codebook/theme_card.h"
#include "app/inbox_codebook/theme_detail.h"
#include "app/inbox_codebook/where_it_comes_up.h"
#include "app/study/study_model.h"
#include "app/study/study_sheet.h"
#include "app/window/header_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

CodebookView::CodebookView(StudyModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model)
{
    auto *trailing = new QWidget;
    auto *controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    m_modes = new Segmented;
    m_modes->bindCodebookMode(model, InboxCodebookTr::tr("Cards"), InboxCodebookTr::tr("Where it comes up"));
    auto *newThemeButton = new QPushButton(InboxCodebookTr::tr("New theme"));
    QuietButtonStyle::apply(newThemeButton);
    connect(newThemeButton, &QAbstractButton::clicked, this, &CodebookView::newTheme);
    m_newTheme = newThemeButton;
    controls->addWidget(m_modes);
    controls->addWidget(newThemeButton);
    m_header = new HeaderBar(InboxCodebookTr::tr("Codebook"), CodebookTexts::headerDetail(model.file()), model,
                             trailing);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);

    connect(&model, &StudyModel::fileChanged, this, &CodebookView::refresh);
    connect(&model, &StudyModel::codebookModeChanged, this, &CodebookView::refresh);
    connect(&model, &StudyModel::openThemeOnLaunchChanged, this, &CodebookView::refresh);
    // Comes last, as it writes to the header and adds the page to the layout made above.
    refresh();
}

void CodebookView::openThemePage(const QString &themeID)
{
    m_openTheme = themeID;
    refresh();
}

void CodebookView::back()
{
    // Both ids have to go: with only the open one cleared, shownTheme would fall back to the
    // launch theme and bring the page back. The open one goes first, so a refresh set off by the
    // model's signal no longer finds it.
    m_openTheme.reset();
    if (m_model)
        m_model->setOpenThemeOnLaunch(std::nullopt);
    refresh();
}

void CodebookView::newTheme()
{
    if (m_model)
        m_model->setSheet(StudySheet::newTheme());
}

// Builds the menu for one theme. Open acts on this view, while the other two ask the model for a
// sheet. The menu belongs to the given parent unless the caller arranges for it to go sooner.
QMenu *CodebookView::cardMenu(const QString &themeID, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // A guarded pointer copied into the actions: if the model is gone when one is chosen, nothing
    // happens.
    QPointer<StudyModel> model = m_model;
    menu->addAction(InboxCodebookTr::tr("Open"), this, [this, themeID] { openThemePage(themeID); });
    menu->addAction(InboxCodebookTr::tr("Rename…"), this, [model, themeID] {
        if (model)
            model->setSheet(StudySheet::renameTheme(themeID));
    });
    menu->addAction(InboxCodebookTr::tr("Merge into Another Theme…"), this, [model, themeID] {
        if (model)
            model->setSheet(StudySheet::mergeThemes(themeID));
    });
    return menu;
}

QList<ThemeCard *> CodebookView::cards() const
{
    return m_page ? m_page->findChildren<ThemeCard *>() : QList<ThemeCard *>{};
}

ThemeDetail *CodebookView::detail() const
{
    // The cast fails for the other pages, so null also means that no theme's page is showing.
    return qobject_cast<ThemeDetail *>(m_page.data());
}

WhereItComesUp *CodebookView::whereItComesUp() const
{
    return m_page ? m_page->findChild<WhereItComesUp *>() : nullptr;
}

QString CodebookView::themesLine() const
{
    // makeScrollPage stores an InkLabel in this pointer, which the cast relies on.
    return m_themesLine ? static_cast<InkLabel *>(m_themesLine.data())->text() : QString();
}

QString CodebookView::description() const
{
    return m_description ? static_cast<InkLabel *>(m_description.data())->text() : QString();
}

void CodebookView::refresh()
{
    if (!m_model)
        return;
    const StudyFile &study = m_model->file();
    m_header->setDetail(CodebookTexts::headerDetail(study));
    // A theme deleted while its page is open yields none here, so the view leaves that page.
    // m_openTheme keeps the id, and a later refresh shows the page again if the theme is back.
    const std::optional<QString> shown =
        CodebookTexts::shownTheme(m_openTheme, m_model->openThemeOnLaunch(), study.codebook);
    if (shown) {
        // The page follows the study itself; a mode chosen meanwhile waits.
        if (ThemeDetail *page = detail(); page && page->themeID() == *shown)
            return;
        showPage(new ThemeDetail(*m_model, *shown, [this] { back(); }));
        return;
    }
    showPage(study.codebook.themes.isEmpty() ? makeEmpty() : makeScrollPage());
}

void CodebookView::showPage(QWidget *page)
{
    int scroll = 0;
    // detail looks at m_page, so the old page has to be asked before m_page changes.
    if (auto *old = qobject_cast<QScrollArea *>(m_page.data()); old && !detail())
        scroll = old->verticalScrollBar()->value();
    // Deletion waits for the event loop because the swap can start inside the old page: a card's
    // click runs openThemePage, refresh and this method while the card is still handling the
    // click.
    if (m_page)
        m_page->deleteLater();
    // Until it is deleted the old page stays in the layout, so it is hidden to keep it from
    // showing beside the new one.
    if (m_page)
        m_page->hide();
    m_page = page;
    layout()->addWidget(page);
    if (auto *scrolled = qobject_cast<QScrollArea *>(page); scrolled && !detail())
        scrolled->verticalScrollBar()->setValue(scroll);
}

// Builds the page for a codebook without themes: a centred column at most 440 wide, whose button
// leads to the same sheet as the one in the header.
QWidget *CodebookView::makeEmpty()
{
    auto *area = new QWidget;
    auto *outer = new QVBoxLayout(area);
    outer->setAlignment(Qt::AlignCenter);
    auto *stack = new QWidget;
    stack->setMaximumWidth(440);
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = new InkLabel(InboxCodebookTr::tr("No themes yet"), Typeface::caslon(21, 500), Color::ink);
    title->setAlignment(Qt::AlignCenter);
    auto *hint = new InkLabel(
        InboxCodebookTr::tr("Keep passages in the transcripts or the Inbox, then start a theme from any of them with N."),
        Typeface::system(13), Color::ink2);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    auto *button = new QPushButton(InboxCodebookTr::tr("New theme"));
    PrimaryButtonStyle::apply(button);
    connect(button, &QAbstractButton::clicked, this, &CodebookView::newTheme);
    m_emptyNewTheme = button;
    column->addWidget(title);
    column->addWidget(hint);
    column->addSpacing(8);
    column->addWidget(button, 0, Qt::AlignHCenter);
    outer->addWidget(stack);
    return area;
}

// Builds the heading, the cards or the time-line view, and the line on where theme work runs, from
// the values of this moment. It uses m_model unchecked, as makeCards does, so it may run only
// after refresh has found the model present.
QWidget *CodebookView::makeScrollPage()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    column->setAlignment(Qt::AlignTop);

    const CodebookMode mode = m_model->codebookMode();
    auto *heading = new QHBoxLayout;
    heading->setSpacing(14);
    auto *title = new InkLabel(InboxCodebookTr::tr("In their own words"), Typeface::caslon(28, 500), Color::ink);
    auto *description = new InkLabel(CodebookTexts::description(mode), Typeface::system(13), Color::ink2);
    description->setWordWrap(true);
    m_description = description;
    heading->addWidget(title, 0, Qt::AlignBottom);
    heading->addWidget(description, 1, Qt::AlignBottom);
    column->addLayout(heading);

    if (mode == CodebookMode::whereItComesUp)
        column->addWidget(new WhereItComesUp(*m_model, [this](const QString &id) { openThemePage(id); }));
    else
        column->addWidget(makeCards());

    auto *work = new QHBoxLayout;
    work->setSpacing(6);
    auto *line = new InkLabel(CodebookTexts::themesLine(), Typeface::system(12), Color::muted);
    m_themesLine = line;
    auto *change = new LinkButton(InboxCodebookTr::tr("Change"), Typeface::system(12, QFont::Medium), Color::accentInk);
    QPointer<StudyModel> model = m_model;
    connect(change, &QAbstractButton::clicked, this, [model] {
        if (model)
            model->setSheet(StudySheet::plain(StudySheet::Kind::whereThemesRun));
    });
    m_change = change;
    work->addWidget(line, 0, Qt::AlignVCenter);
    work->addWidget(change, 0, Qt::AlignVCenter);
    work->addStretch(1);
    column->addLayout(work);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *CodebookView::makeCards()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(CardArrangement::gap);
    layout->setVerticalSpacing(CardArrangement::gap);
    // Cells name themes by their index in this list, so the same list must give the size and the
    // cards; index 0 takes the double-width cell.
    const QList<Theme> themes = m_model->themesByWeight();
    const int columns = CardArrangement::columns(themes.size());
    for (int index = 0; index < columns; ++index)
        layout->setColumnStretch(index, 1);
    for (const CardArrangement::Cell &cell : CardArrangement::cells(themes.size())) {
        // Fillers only keep the row's shape; they take no size.
        if (cell.theme < 0)
            continue;
        const Theme &theme = themes[cell.theme];
        auto *card = new ThemeCard(*m_model, theme, cell.theme == 0);
        // Copied for the handlers, which run after the themes list has gone out of scope.
        const QString id = theme.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { openThemePage(id); });
        card->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(card, &QWidget::customContextMenuRequested, this, [this, card, id](const QPoint &at) {
            QMenu *menu = cardMenu(id, card);
            // popup returns at once, so the menu has to outlive this call. It deletes itself when
            // closed, or goes with the card if the page is replaced first.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(card->mapToGlobal(at));
        });
        layout->addWidget(card, cell.row, cell.column, 1, cell.span);
    }
    return grid;
}

} // namespace velmora
