#include "app/model_choice/account_page.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/design/user_settings.h"
#include "app/model_choice/account_models.h"
#include "app/model_choice/chooser_rules.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/model_list.h"
#include "app/model_choice/page_parts.h"
#include "app/model_choice/ten_excerpt_trial.h"
#include "app/study/study_model.h"
#include "app/study/theme_model_services.h"
#include "app/study/theme_models.h"
#include "app/study/theme_settings.h"
#include "app/window/sheet_title.h"
#include "core/language_models/key_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velmora {

// Estimates shown without a study count a study of this size.
static constexpr qsizetype typicalExcerpts = 117;

namespace {

// What a key check came back with: the account's models, or why not.
struct KeyCheck {
    QStringList ids;
    std::optional<AccountModels::Failure> failure;
};

} // namespace

AccountPage::AccountPage(AccountProvider provider, StudyModel *study, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_study(study)
{
    const QString name = displayName(provider);
    m_state.otherURL = ThemeSettings::read().otherURL;
    m_state.chosen = AccountModels::initialChosen(provider, ThemeSettings::read());

    QVBoxLayout *column = PageParts::column(14, this);
    column->addWidget(new SheetTitle(ModelChoiceTr::tr("Themes with your %1 account").arg(name)));

    // Key entry.
    m_keyEntry = new QWidget;
    QVBoxLayout *entry = PageParts::column(14, m_keyEntry);
    if (provider == AccountProvider::other) {
        QVBoxLayout *address = PageParts::column(6);
        address->addWidget(PageParts::fieldLabel(ModelChoiceTr::tr("Address")));
        m_addressField = new QLineEdit(m_state.otherURL);
        m_addressField->setPlaceholderText(QStringLiteral("https://models.example.com/v1"));
        m_addressField->setFont(Typeface::system(13));
        connect(m_addressField, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_state.otherURL = text;
            refresh();
        });
        address->addWidget(m_addressField);
        address->addWidget(PageParts::note(ModelChoiceTr::tr("An OpenAI-compatible address that ends in /v1.")));
        entry->addLayout(address);
    }
    QVBoxLayout *keyGroup = PageParts::column(6);
    keyGroup->addWidget(PageParts::fieldLabel(ModelChoiceTr::tr("API key")));
    m_keyField = new QLineEdit;
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(ModelChoiceTr::tr("Paste your key"));
    m_keyField->setFont(Typeface::system(13));
    // A key never goes to an input method's history.
    m_keyField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    connect(m_keyField, &QLineEdit::textChanged, this, &AccountPage::refresh);
    keyGroup->addWidget(m_keyField);
    auto *keyNote = new QHBoxLayout;
    keyNote->setSpacing(4);
    keyNote->addWidget(PageParts::note(ModelChoiceTr::tr("Kept in this computer's keyring, never in the study or its exports.")), 1);
    if (const QString page = AccountModels::keyPage(provider); !page.isEmpty()) {
        auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                    .arg(page, ModelChoiceTr::tr("Get a key from %1").arg(name).toHtmlEscaped()));
        link->setFont(Typeface::system(11.5));
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        keyNote->addWidget(link);
    }
    keyGroup->addLayout(keyNote);
    entry->addLayout(keyGroup);
    column->addWidget(m_keyEntry);

    // Model choice.
    m_modelChoice = new QWidget;
    QVBoxLayout *choice = PageParts::column(14, m_modelChoice);
    auto *saved = new QHBoxLayout;
    saved->addWidget(PageParts::text(ModelChoiceTr::tr("Key saved in this computer's keyring"), 12, &Color::ink2));
    saved->addStretch(1);
    m_changeKey = PageParts::button(ModelChoiceTr::tr("Change Key"));
    m_changeKey->setFlat(true);
    m_changeKey->setFont(Typeface::system(12, QFont::Medium));
    m_changeKey->setCursor(Qt::PointingHandCursor);
    m_changeKey->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    connect(m_changeKey, &QPushButton::clicked, this, [this] {
        // The stored key stays: the next showing finds it again.
        m_state.hasKey = false;
        m_keyField->clear();
        refresh();
    });
    saved->addWidget(m_changeKey);
    choice->addLayout(saved);
    m_list = new ModelList;
    connect(m_list, &ModelList::clicked, this, [this](qsizetype row) {
        m_state.chosen = m_list->rows().at(row).name;
        refresh();
    });
    choice->addWidget(m_list);
    m_modelGroup = new QWidget;
    QVBoxLayout *modelGroup = PageParts::column(6, m_modelGroup);
    modelGroup->addWidget(PageParts::fieldLabel(ModelChoiceTr::tr("Model")));
    m_modelField = new QLineEdit;
    m_modelField->setPlaceholderText(ModelChoiceTr::tr("The model's name, as %1 gives it").arg(name));
    m_modelField->setFont(Typeface::system(13));
    connect(m_modelField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.chosen = text;
        refresh();
    });
    modelGroup->addWidget(m_modelField);
    choice->addWidget(m_modelGroup);
    choice->addWidget(PageParts::note(
        ModelChoiceTr::tr("These are the models your account offers%1. %2 bills your account; Velmora never sees a payment.")
            .arg(AccountModels::costNote(provider), name)));
    column->addWidget(m_modelChoice);

    m_testLine = PageParts::text({}, 12, &Color::ink2, true);
    column->addWidget(m_testLine);
    m_problem = PageParts::text({}, 12, &Color::needsYou, true);
    column->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    m_back = PageParts::button(ModelChoiceTr::tr("Back"));
    connect(m_back, &QPushButton::clicked, this, &AccountPage::back);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    m_save = PageParts::button(ModelChoiceTr::tr("Save and Test Key"));
    PrimaryButtonStyle::apply(m_save);
    connect(m_save, &QPushButton::clicked, this, &AccountPage::saveKey);
    buttons->addWidget(m_save);
    m_test = PageParts::button(ModelChoiceTr::tr("Test on 10 Excerpts"));
    QuietButtonStyle::apply(m_test);
    connect(m_test, &QPushButton::clicked, this, &AccountPage::testTen);
    buttons->addWidget(m_test);
    m_use = PageParts::button(ModelChoiceTr::tr("Use This Model"));
    PrimaryButtonStyle::apply(m_use);
    connect(m_use, &QPushButton::clicked, this, &AccountPage::use);
    buttons->addWidget(m_use);
    column->addLayout(buttons);

    refresh();
    lookUpKey();
}

qsizetype AccountPage::excerptCount() const
{
    return m_study ? m_study->file().allExcerpts().size() : typicalExcerpts;
}

void AccountPage::lookUpKey()
{
    const std::shared_ptr<KeyStore> keys = ThemeModelServices::current().keys;
    const ProviderKind kind = providerKind(m_provider);
    QtConcurrent::run([keys, kind] { return keys->key(kind).has_value(); }).then(this, [this](bool found) {
        m_state.keyLookedUp = true;
        if (found) {
            m_state.hasKey = true;
            refresh();
            loadModels();
        }
    });
}

void AccountPage::loadModels()
{
    const std::shared_ptr<KeyStore> keys = ThemeModelServices::current().keys;
    const auto transport = ThemeModelServices::current().transport;
    QtConcurrent::run([keys, transport, provider = m_provider, otherURL = m_state.otherURL] {
        const std::optional<QString> key = keys->key(providerKind(provider));
        if (!key)
            return QStringList();
        try {
            return AccountModels::list(provider, *key, otherURL, transport);
        } catch (...) {
            return QStringList();
        }
    }).then(this, [this](const QStringList &ids) {
        m_state.models = ids;
        refresh();
        ++m_state.answers;
        emit settled();
    });
}

void AccountPage::saveKey()
{
    const QString trimmed = m_keyField->text().trimmed();
    if (trimmed.isEmpty())
        return;
    m_state.working = true;
    m_state.problem.reset();
    if (m_provider == AccountProvider::other) {
        m_state.otherURL = m_state.otherURL.trimmed();
        UserSettings::shared().setValue(QLatin1String(ThemeModels::otherURLKey), m_state.otherURL);
    }
    refresh();
    const std::shared_ptr<KeyStore> keys = ThemeModelServices::current().keys;
    const auto transport = ThemeModelServices::current().transport;
    QtConcurrent::run([keys, transport, provider = m_provider, trimmed, otherURL = m_state.otherURL] {
        KeyCheck check;
        try {
            check.ids = AccountModels::list(provider, trimmed, otherURL, transport);
        } catch (...) {
            check.failure = AccountModels::failureOf(std::current_exception());
            return check;
        }
        // Kept only once the provider took it, and even when the page has
        // gone meanwhile.
        try {
            keys->setKey(trimmed, providerKind(provider));
        } catch (...) {
            check.failure = AccountModels::Failure::keyring;
        }
        return check;
    }).then(this, [this](const KeyCheck &check) {
        m_state.working = false;
        if (check.failure) {
            m_state.problem = AccountModels::message(*check.failure, m_provider);
        } else {
            m_keyField->clear();
            m_state.hasKey = true;
            m_state.models = check.ids;
            m_state.chosen = AccountModels::chosenAfterCheck(m_state.chosen, check.ids,
                                                             AccountModels::defaultModel(m_provider));
        }
        refresh();
        ++m_state.answers;
        emit settled();
    });
}

void AccountPage::testTen()
{
    if (!m_study)
        return;
    ThemeSettings settings = ThemeSettings::read();
    settings.provider = rawValue(m_provider);
    settings.accountModel = m_state.chosen;
    const std::shared_ptr<const ThemeModel> model = ThemeModels::model(ThemeChoice::ownAccount, settings);
    if (!model) {
        m_state.problem = ModelChoiceTr::tr("Save a key first.");
        refresh();
        ++m_state.answers;
        emit settled();
        return;
    }
    m_state.working = true;
    refresh();
    TenExcerptTrial::run(ThemeModels::wrapped(model, m_study->file()), *m_study, this, [this](const QString &line) {
        m_state.testResult = line;
        m_state.working = false;
        refresh();
        ++m_state.answers;
        emit settled();
    });
}

void AccountPage::use()
{
    if (m_state.chosen.isEmpty())
        return;
    UserSettings &settings = UserSettings::shared();
    settings.setValue(QLatin1String(ThemeModels::providerKey), rawValue(m_provider));
    settings.setValue(QLatin1String(ThemeModels::accountModelKey), m_state.chosen);
    settings.setValue(QLatin1String(ThemeModels::choiceKey), rawValue(ThemeChoice::ownAccount));
    emit done();
}

void AccountPage::refresh()
{
    m_keyEntry->setVisible(!m_state.hasKey);
    m_modelChoice->setVisible(m_state.hasKey);
    m_save->setVisible(!m_state.hasKey);
    // The sample study is never sent anywhere, so it is not tested either.
    m_test->setVisible(m_state.hasKey && m_study && !m_study->file().isSample);
    m_use->setVisible(m_state.hasKey);

    m_save->setText(m_state.working ? ModelChoiceTr::tr("Checking the key") : ModelChoiceTr::tr("Save and Test Key"));
    const bool addressOK =
        m_provider != AccountProvider::other || ThemeModels::otherAddress(m_state.otherURL).has_value();
    m_save->setEnabled(!m_keyField->text().trimmed().isEmpty() && !m_state.working && addressOK);
    m_test->setText(m_state.working ? ModelChoiceTr::tr("Testing on this study") : ModelChoiceTr::tr("Test on 10 Excerpts"));
    m_test->setEnabled(!m_state.chosen.isEmpty() && !m_state.working);
    m_use->setText(PageParts::buttonTitle(
        ModelChoiceTr::tr("Use %1")
            .arg(m_state.chosen.isEmpty() ? ModelChoiceTr::tr("This Model") : ChooserRules::modelDisplayName(m_state.chosen))));
    m_use->setEnabled(!m_state.chosen.isEmpty());

    m_list->setVisible(!m_state.models.isEmpty());
    m_modelGroup->setVisible(m_state.models.isEmpty());
    if (m_list->rows().size() != m_state.models.size()
        || !std::equal(m_state.models.cbegin(), m_state.models.cend(), m_list->rows().cbegin(),
                       [](const QString &id, const ModelList::Row &row) { return id == row.name; })) {
        QList<ModelList::Row> rows;
        const qsizetype count = excerptCount();
        for (const QString &id : std::as_const(m_state.models))
            rows.append({id, ChooserRules::modelDisplayName(id), false, ChooserRules::modelDescription(id), {},
                         AccountModels::costText(id, count).value_or(QString())});
        m_list->setRows(rows);
    }
    m_list->setChosen(m_state.chosen);
    if (m_modelField->text() != m_state.chosen)
        m_modelField->setText(m_state.chosen);

    m_testLine->setText(m_state.testResult.value_or(QString()));
    m_testLine->setVisible(m_state.testResult.has_value());
    m_problem->setText(m_state.problem.value_or(QString()));
    m_problem->setVisible(m_state.problem.has_value());
}

} // namespace velmora
