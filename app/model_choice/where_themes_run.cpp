/*
 * Shows one page of the chooser at a time and moves between them on the pages' own signals. show()
 * builds the view for a page, wires its signals and replaces the view before it. Choices leads to
 * the other pages, consent leads on to the account page of the same provider, and going back
 * returns to choices. Finishing an account or local page goes through finished(), which also runs
 * the caller's done action if there is one.
 */
#include "app/model_choice/where_themes_run.h"

#include "app/model_choice/account_page.h"
#include "app/model_choice/choices_page.h"
#include "app/model_choice/consent_page.h"
#include "app/model_choice/local_page.h"
#include "app/model_choice/page_parts.h"
#include "app/study/study_model.h"
#include "app/window/study_sheet_view.h"

#include <QVBoxLayout>

namespace velmora {

WhereThemesRun::WhereThemesRun(StudyModel *study, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_study(study), m_done(std::move(done))
{
    // Sets up the layout that show() adds each view to, so it has to come before the first show().
    PageParts::column(14, this);
    show(ChooserPage::choices());
}

// Hides QWidget's show() without arguments, so a caller with a WhereThemesRun must name the base
// class to reach that one.
void WhereThemesRun::show(const ChooserPage &page)
{
    m_page = page;
    QWidget *view = nullptr;
    const auto toChoices = [this] { show(ChooserPage::choices()); };
    switch (page.kind) {
    case ChooserPage::Kind::choices: {
        // The page is told whether there is a done action, so it offers no button that would do
        // nothing.
        auto *choices = new ChoicesPage(bool(m_done));
        connect(choices, &ChoicesPage::open, this, &WhereThemesRun::show);
        connect(choices, &ChoicesPage::done, this, [this] {
            if (m_done)
                m_done();
        });
        view = choices;
        break;
    }
    case ChooserPage::Kind::consent: {
        auto *consent = new ConsentPage(page.provider);
        connect(consent, &ConsentPage::back, this, toChoices);
        // The provider is copied into the lambda, because the page reference is only good during
        // this call.
        connect(consent, &ConsentPage::agreed, this,
                [this, provider = page.provider] { show(ChooserPage::account(provider)); });
        view = consent;
        break;
    }
    case ChooserPage::Kind::account: {
        auto *account = new AccountPage(page.provider, m_study);
        connect(account, &AccountPage::back, this, toChoices);
        connect(account, &AccountPage::done, this, &WhereThemesRun::finished);
        view = account;
        break;
    }
    case ChooserPage::Kind::local: {
        auto *local = new LocalPage(m_study);
        connect(local, &LocalPage::back, this, toChoices);
        connect(local, &LocalPage::done, this, &WhereThemesRun::finished);
        view = local;
        break;
    }
    }
    // The old page may be the sender of this very change.
    if (m_view) {
        // Hidden at once, since the old view lives on until the event loop deletes it and would
        // otherwise stay visible beside the new one.
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = view;
    layout()->addWidget(view);
    // Sent once the new view is in the layout, so listeners can measure it. The first one, from
    // the constructor, comes before anyone can connect.
    emit pageChanged();
}

void WhereThemesRun::finished()
{
    // The page changes before the done action runs, because that action may close the sheet this
    // widget sits in.
    show(ChooserPage::choices());
    if (m_done)
        m_done();
}

void WhereThemesRun::install()
{
    StudySheetView::addBuilder(viewName, [](StudyModel &model, const StudySheetView::Arguments &arguments,
                                            std::function<void()> done) -> QWidget * {
        // Without a study the pages get a null pointer, as they do in the settings window.
        return new WhereThemesRun(arguments.withStudy ? &model : nullptr, std::move(done));
    });
}

} // namespace velmora
