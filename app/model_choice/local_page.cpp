/*
 * Lets the user pick a locally served model, try it and save it as the one in use. What the page
 * knows sits in m_state: clicks, server answers and trial results change it, and refresh() then
 * brings the widgets into line with it. The constructor builds the widgets, shows that first state
 * and starts find(), whose answers come back through showRows(). Settings are read once at
 * construction and written only by use().
 */
#include "app/model_choice/local_page.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/user_settings.h"
#include "app/model_choice/local_models.h"
#include "app/model_choice/model_choice_tr.h"
#include "app/model_choice/model_list.h"
#include "app/model_choice/page_parts.h"
#include "app/model_choice/ten_excerpt_trial.h"
#include "app/study/study_model.h"
#include "app/study/theme_model_services.h"
#include "app/study/theme_models.h"
#include "app/study/theme_settings.h"
#include "app/window/sheet_title.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velmora {

// use() saves these words and the constructor reads them back, so a changed spelling would no
// longer match a choice saved earlier.
static const QString ollamaServer = QStringLiteral("ollama");
static const QString lmStudioServer = QStringLiteral("lmstudio");

LocalPage::LocalPage(StudyModel *study, QWidget *parent) : QWidget(parent), m_study(study)
{
    const ThemeSettings settings = ThemeSettings::read();
    m_state.chosen = settings.localModel;
    // With no server saved, Ollama is assumed, so test() and use() have a server to pass on even
    // before a row is clicked.
    m_state.server = settings.localServer.isEmpty() ? ollamaServer : settings.localServer;
    m_memory = LocalModels::physicalMemory();

    QVBoxLayout *column = PageParts::column(12, this);
    column->addWidget(new SheetTitle(ModelChoiceTr::tr("A model on this computer")));
    QVBoxLayout *servers = PageParts::column(4);
    m_ollamaLine = PageParts::text({}, 12, &Color::ink2);
    m_lmStudioLine = PageParts::text({}, 12, &Color::ink2);
    servers->addWidget(m_ollamaLine);
    servers->addWidget(m_lmStudioLine);
    column->addLayout(servers);
    m_list = new ModelList;
    connect(m_list, &ModelList::clicked, this, [this](qsizetype row) {
        // An Ollama row comes first; the rest are LM Studio's.
        const qsizetype fromOllama = m_state.ollama ? m_state.ollama->size() : 0;
        m_state.chosen = m_list->rows().at(row).name;
        // The name can't tell the servers apart, since both may list the same one, so the row's
        // position decides. With two Ollama rows, row 1 is Ollama's and row 2 is LM Studio's. This
        // holds only while showRows() puts Ollama's rows first.
        m_state.server = row < fromOllama ? ollamaServer : lmStudioServer;
        refresh();
    });
    column->addWidget(m_list);
    m_note = PageParts::note({});
    column->addWidget(m_note);
    m_testLine = PageParts::text({}, 12, &Color::ink2, true);
    column->addWidget(m_testLine);

    auto *buttons = new QHBoxLayout;
    m_back = PageParts::button(ModelChoiceTr::tr("Back"));
    connect(m_back, &QPushButton::clicked, this, &LocalPage::back);
    buttons->addWidget(m_back);
    m_lookAgain = PageParts::button(ModelChoiceTr::tr("Look Again"));
    connect(m_lookAgain, &QPushButton::clicked, this, &LocalPage::find);
    buttons->addWidget(m_lookAgain);
    buttons->addStretch(1);
    m_test = PageParts::button(ModelChoiceTr::tr("Test on 10 Excerpts"));
    QuietButtonStyle::apply(m_test);
    connect(m_test, &QPushButton::clicked, this, &LocalPage::test);
    buttons->addWidget(m_test);
    m_use = PageParts::button(ModelChoiceTr::tr("Use This Model"));
    PrimaryButtonStyle::apply(m_use);
    connect(m_use, &QPushButton::clicked, this, &LocalPage::use);
    buttons->addWidget(m_use);
    column->addLayout(buttons);

    // Comes after all widgets exist, because refresh() uses each of them without a null check.
    // Until find() has its first answer, both servers read as not running.
    refresh();
    find();
}

// The requests run on pool threads with their own copies of the transport and addresses, so they
// never touch the page. The continuations are bound to the page: they run on its thread and are
// dropped if it is destroyed first. Searches may overlap, and each one adds two to
// m_state.answers.
void LocalPage::find()
{
    const ThemeModelServices &services = ThemeModelServices::current();
    const auto transport = services.transport;
    // One after the other, Ollama first; each list shows as it arrives.
    QtConcurrent::run([transport, base = services.ollama] { return LocalModels::ollama(base, transport); })
        .then(this, [this, transport, base = services.lmStudio](const std::optional<QList<OllamaThemeModel::ListedModel>> &models) {
            // An empty optional is stored too, so a server that has stopped loses the rows it had.
            m_state.ollama = models;
            ++m_state.answers;
            showRows();
            emit listed();
            // Started whether or not Ollama answered, but only after its answer has been shown.
            QtConcurrent::run([transport, base] { return LocalModels::lmStudio(base, transport); })
                .then(this, [this](const std::optional<QStringList> &ids) {
                    m_state.lmStudio = ids;
                    ++m_state.answers;
                    showRows();
                    emit listed();
                });
        });
}

// Rebuilds the whole list from the two answers held in m_state. The choice is kept by name, so it
// survives a new list, even one that no longer has it.
void LocalPage::showRows()
{
    QList<ModelList::Row> rows;
    if (m_state.ollama) {
        rows.reserve(m_state.ollama->size() + (m_state.lmStudio ? m_state.lmStudio->size() : 0));
        for (const OllamaThemeModel::ListedModel &model : std::as_const(*m_state.ollama)) {
            const LocalModels::FitLine fit = LocalModels::fit(model.bytes, m_memory);
            // The name doubles as the title. The line under it takes the needsYou colour when the
            // fit is tight and the ordinary second ink otherwise.
            rows.append({model.name, model.name, true, fit.text,
                         fit.tight ? std::function<QColor()>(&Color::needsYou) : std::function<QColor()>(&Color::ink2),
                         LocalModels::sizeText(model.bytes)});
        }
    }
    if (m_state.lmStudio) {
        // LM Studio's answer holds ids only, so these rows have no size and no word on whether
        // they fit.
        for (const QString &id : std::as_const(*m_state.lmStudio))
            rows.append({id, id, true, {}, {}, {}});
    }
    m_list->setRows(std::move(rows));
    // Has to follow setRows(), since refresh() hides the list when it has no rows.
    refresh();
}

void LocalPage::test()
{
    // m_study is a QPointer, so it is also null once the study has been destroyed.
    if (!m_study || m_state.chosen.isEmpty())
        return;
    // refresh() disables the test button while this is set, so a second trial can't be started by
    // a click.
    m_state.working = true;
    refresh();
    // Used as it is: nothing leaves this computer, so nothing is replaced
    // or recorded.
    ThemeSettings settings;
    // Filled from the page's state and not from the saved settings, so a model can be tried before
    // it is saved. The trial keeps this model even if another row is clicked meanwhile.
    settings.localModel = m_state.chosen;
    settings.localServer = m_state.server;
    TenExcerptTrial::run(ThemeModels::model(ThemeChoice::localModel, settings), *m_study, this,
                        [this](const QString &line) {
                            m_state.testResult = line;
                            m_state.working = false;
                            refresh();
                            emit tested();
                        });
}

// The three values are written before done() is emitted, so whoever handles that signal can
// already read the new choice.
void LocalPage::use()
{
    if (m_state.chosen.isEmpty())
        return;
    UserSettings &settings = UserSettings::shared();
    settings.setValue(QLatin1String(ThemeModels::localModelKey), m_state.chosen);
    settings.setValue(QLatin1String(ThemeModels::localServerKey), m_state.server);
    settings.setValue(QLatin1String(ThemeModels::choiceKey), rawValue(ThemeChoice::localModel));
    emit done();
}

QStringList LocalPage::shownLines() const
{
    return {m_ollamaLine->text(), m_lmStudioLine->text(), m_note->text()};
}

// Can be called at any time after construction and as often as needed; whatever changes m_state
// calls it afterwards.
void LocalPage::refresh()
{
    m_ollamaLine->setText(m_state.ollama ? ModelChoiceTr::tr("Ollama is running on this computer")
                                         : ModelChoiceTr::tr("Ollama isn't running"));
    m_lmStudioLine->setText(m_state.lmStudio ? ModelChoiceTr::tr("LM Studio is running on this computer")
                                             : ModelChoiceTr::tr("LM Studio isn't running"));
    // Whether an answer is present decides here, not whether it lists anything: a running server
    // with no models gets the first note and a hidden list.
    m_note->setText(m_state.ollama || m_state.lmStudio
                        ? ModelChoiceTr::tr("Nothing leaves this computer. Quality and speed depend on the model; test it "
                                            "on 10 excerpts before using it for the whole study.")
                        : ModelChoiceTr::tr("Start Ollama or LM Studio and download a model with it, then come back. "
                                            "Velmora never downloads a model itself."));
    m_list->setChosen(m_state.chosen);
    m_list->setVisible(!m_list->rows().isEmpty());
    m_testLine->setText(m_state.testResult.value_or(QString()));
    m_testLine->setVisible(m_state.testResult.has_value());
    m_test->setVisible(m_study != nullptr);
    m_test->setText(m_state.working ? ModelChoiceTr::tr("Testing on this study") : ModelChoiceTr::tr("Test on 10 Excerpts"));
    m_test->setEnabled(!m_state.chosen.isEmpty() && !m_state.working);
    // setText() skips the escaping PageParts::button() does, and a model's name may hold an
    // ampersand, so the title is escaped here: "a&b" becomes "Use a&&b".
    m_use->setText(PageParts::buttonTitle(m_state.chosen.isEmpty() ? ModelChoiceTr::tr("Use This Model")
                                                                    : ModelChoiceTr::tr("Use %1").arg(m_state.chosen)));
    m_use->setEnabled(!m_state.chosen.isEmpty());
}

} // namespace velmora
