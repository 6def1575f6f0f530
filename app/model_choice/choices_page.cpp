#include "app/model_choice/choices_page.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/user_settings.h"
#include "app/model_choice/chooser_rules.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/page_parts.h"
#include "app/model_choice/radio_mark.h"
#include "app/study/theme_models.h"
#include "app/study/theme_settings.h"
#include "app/window/row_button.h"
#include "app/window/sheet_title.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

ChoicesPage::ChoicesPage(bool withDone, QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = PageParts::column(10, this);
    column->addWidget(new SheetTitle(
        ModelChoiceTr::tr("Where themes run"),
        ModelChoiceTr::tr("Grouping and sorting excerpts into themes can use a larger model. Transcripts, speakers and "
                          "suggestions always stay on this computer.")));
    addOption(ThemeChoice::thisMac, ModelChoiceTr::tr("This computer"),
              ModelChoiceTr::tr("The on-device model. Nothing leaves this computer."), ModelChoiceTr::tr("Free"));
    addOption(ThemeChoice::localModel, ModelChoiceTr::tr("A model on this computer"),
              ModelChoiceTr::tr("One you run with Ollama or LM Studio. Nothing leaves this computer."),
              ModelChoiceTr::tr("Free"));
    addOption(ThemeChoice::ownAccount, ModelChoiceTr::tr("Your own account"),
              ModelChoiceTr::tr("Excerpts go to the provider you choose, billed to your account."),
              ModelChoiceTr::tr("Your provider's prices"));
    for (const Option &option : std::as_const(m_options))
        column->addWidget(option.row);

    // Under "Your own account", in line with its title.
    auto *providers = new QHBoxLayout;
    providers->setContentsMargins(30, 0, 0, 0);
    providers->setSpacing(6);
    for (const AccountProvider provider : allAccountProviders()) {
        QPushButton *button = PageParts::button(displayName(provider));
        QuietButtonStyle::apply(button);
        connect(button, &QPushButton::clicked, this,
                [this, provider] { emit open(ChooserRules::pageFor(provider, ThemeSettings::read())); });
        providers->addWidget(button);
        m_providers.insert(provider, button);
    }
    providers->addStretch(1);
    column->addLayout(providers);

    if (withDone) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_done = PageParts::button(ModelChoiceTr::tr("Done"));
        PrimaryButtonStyle::apply(m_done);
        connect(m_done, &QPushButton::clicked, this, &ChoicesPage::done);
        row->addWidget(m_done);
        column->addLayout(row);
        PageParts::returnClicks(this, m_done);
    }

    connect(&UserSettings::shared(), &UserSettings::changed, this, [this](const QString &key) {
        if (key.startsWith(QLatin1String("themes.")))
            refresh();
    });
    refresh();
}

void ChoicesPage::addOption(ThemeChoice choice, const QString &title, const QString &detail, const QString &price)
{
    Option option;
    option.row = new RowButton(10, this);
    option.row->setAccessibleName(title);
    auto *row = new QHBoxLayout(option.row);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    option.mark = new RadioMark;
    row->addWidget(option.mark, 0, Qt::AlignTop);
    QVBoxLayout *texts = PageParts::column(3);
    texts->addWidget(PageParts::text(title, 13.5, &Color::ink, false, QFont::DemiBold));
    texts->addWidget(PageParts::text(detail, 12, &Color::ink2, true));
    option.line = PageParts::text({}, 12, &Color::accentInk, true, QFont::Medium);
    texts->addWidget(option.line);
    row->addLayout(texts, 1);
    InkLabel *priceLabel = PageParts::text(price, 12, &Color::muted);
    row->addWidget(priceLabel, 0, Qt::AlignTop);
    for (QWidget *child : option.row->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(option.row, &RowButton::clicked, this, [this, choice] { clicked(choice); });
    m_options.insert(choice, option);
}

void ChoicesPage::clicked(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::thisMac:
    case ThemeChoice::appleCloud:
        UserSettings::shared().setValue(QLatin1String(ThemeModels::choiceKey), rawValue(ThemeChoice::thisMac));
        return;
    case ThemeChoice::localModel:
        emit open(ChooserPage::local());
        return;
    case ThemeChoice::ownAccount:
        emit open(ChooserRules::pageFor(AccountProvider::anthropic, ThemeSettings::read()));
        return;
    }
}

void ChoicesPage::refresh()
{
    const ThemeSettings settings = ThemeSettings::read();
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        const bool selected = ChooserRules::isSelected(it.key(), settings);
        it->row->setSelected(selected);
        it->row->setGround([selected] { return selected ? Color::keptGround() : QColor(Qt::transparent); });
        it->mark->setOn(selected);
        const std::optional<QString> line =
            selected ? ChooserRules::currentLine(it.key(), settings) : std::optional<QString>();
        it->line->setText(line.value_or(QString()));
        it->line->setVisible(line.has_value());
    }
}

RowButton *ChoicesPage::option(ThemeChoice choice) const
{
    return m_options.value(choice).row;
}

QPushButton *ChoicesPage::providerButton(AccountProvider provider) const
{
    return m_providers.value(provider);
}

QString ChoicesPage::shownLine(ThemeChoice choice) const
{
    const InkLabel *line = m_options.value(choice).line;
    return line && !line->isHidden() ? line->text() : QString();
}

} // namespace velmora
