#include "app/model_choice/consent_page.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/user_settings.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/page_parts.h"
#include "app/study/theme_models.h"
#include "app/window/rounded_ground.h"
#include "app/window/sheet_title.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

QList<std::pair<QString, QString>> ConsentPage::topics(AccountProvider provider)
{
    const QString payer = provider == AccountProvider::other ? QString() : displayName(provider) + QLatin1Char(' ');
    return {
        {ModelChoiceTr::tr("What is sent"),
         ModelChoiceTr::tr("The passages Velmora sorts into themes, suggested and kept, with your research question and "
                           "your theme names and definitions. Names on your study's anonymising list become "
                           "participant codes first.")},
        {ModelChoiceTr::tr("What never is"), ModelChoiceTr::tr("Audio, full transcripts, your report, and the sample study.")},
        {ModelChoiceTr::tr("Who pays"), ModelChoiceTr::tr("Your %1account, at its prices.").arg(payer)},
        {ModelChoiceTr::tr("Check first"),
         ModelChoiceTr::tr("Some ethics boards and clients don't allow interview data to go to another company.")},
    };
}

ConsentPage::ConsentPage(AccountProvider provider, QWidget *parent) : QWidget(parent)
{
    const QString name = displayName(provider);
    const QString destination =
        provider == AccountProvider::other ? ModelChoiceTr::tr("the provider you set up") : name;
    QVBoxLayout *column = PageParts::column(14, this);
    column->addWidget(new SheetTitle(
        ModelChoiceTr::tr("Use your %1 account for themes?").arg(name),
        ModelChoiceTr::tr("Velmora sends excerpts straight from this computer to %1. Nothing passes through tamsenfold.")
            .arg(destination)));

    // The panel of topics on the paper ground.
    auto *panel = new RoundedGround(10, &Color::paper);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    int line = 0;
    for (const auto &[label, text] : topics(provider)) {
        InkLabel *topic = PageParts::text(label, 12, &Color::ink, false, QFont::DemiBold);
        topic->setFixedWidth(96);
        grid->addWidget(topic, line, 0, Qt::AlignTop | Qt::AlignLeft);
        grid->addWidget(PageParts::text(text, 12, &Color::ink2, true), line, 1, Qt::AlignTop);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    m_back = PageParts::button(ModelChoiceTr::tr("Back"));
    connect(m_back, &QPushButton::clicked, this, &ConsentPage::back);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    const QString label = provider == AccountProvider::other ? ModelChoiceTr::tr("This Provider") : name;
    m_agree = PageParts::button(ModelChoiceTr::tr("Use %1").arg(label));
    PrimaryButtonStyle::apply(m_agree);
    connect(m_agree, &QPushButton::clicked, this, [this, provider] {
        // Stored before the chooser moves on.
        UserSettings::shared().setValue(QLatin1String(ThemeModels::consentedKeyPrefix) + rawValue(provider), true);
        emit agreed();
    });
    buttons->addWidget(m_agree);
    column->addLayout(buttons);
    PageParts::returnClicks(this, m_agree);
}

} // namespace velmora
