// Drafting a first codebook, and filing released held suggestions.
#include "app/import/interview_pipeline.h"

#include "app/import/import_tr.h"
#include "app/study/study_model.h"
#include "core/engines/theme_engine.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/provider_kind.h"
#include "core/language_models/theme_model.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrent>

namespace velmora {

// A passage that is not filed and carries no code, such as one made for a
// declined stretch, has nothing a theme could be named after.
static bool isCandidate(const Excerpt &excerpt)
{
    return excerpt.state != ExcerptState::notFiled || !excerpt.code.isEmpty();
}

static QList<Excerpt> candidates(const StudyFile &study)
{
    QList<Excerpt> found;
    for (const InterviewRecord &interview : study.interviews)
        for (const Excerpt &excerpt : interview.excerpts)
            if (isCandidate(excerpt))
                found.append(excerpt);
    return found;
}

void InterviewPipeline::draftThemesIfNeeded(StudyModel &model, std::function<void()> done)
{
    const StudyFile &study = model.file();
    if (!study.codebook.themes.isEmpty())
        return done();
    const QList<Excerpt> found = candidates(study);
    const auto open = std::count_if(found.cbegin(), found.cend(), [](const Excerpt &e) { return !e.confirmed; });
    if (open < 6)
        return done();
    // Asking the server may wait for its answer: never on the main thread.
    std::shared_ptr<const LanguageModelRuntime> runtime = m_engines.onDevice();
    QtConcurrent::run([runtime] { return runtime && runtime->isAvailable(); })
        .then(&model, [self = shared_from_this(), model = &model, done = std::move(done)](bool available) mutable {
            if (!available)
                return done();
            self->draft(*model, std::move(done));
        });
}

void InterviewPipeline::draft(StudyModel &model, std::function<void()> done)
{
    const StudyFile &study = model.file();
    // Confirmed passages are grouped too: they say what the study is about.
    const QList<Excerpt> found = candidates(study);
    model.setStatus(ImportTr::tr("Grouping %1 excerpts into themes").arg(found.size()));
    const PipelineEngines::Drafter drafter = m_engines.drafter(study);
    QtConcurrent::run([drafter, found, question = study.question, language = study.language] {
        try {
            return drafter(found, question, language);
        } catch (...) {
            // A naming model that fails drafts nothing; the next call tries again.
            return QList<DraftTheme>{};
        }
    }).then(&model, [self = shared_from_this(), model = &model, done = std::move(done)](const QList<DraftTheme> &drafts) {
        StudyFile study = model->file();
        if (!drafts.isEmpty() && study.codebook.themes.isEmpty()) {
            for (const DraftTheme &draft : drafts) {
                const QString id = StudyModel::newThemeID(study.codebook);
                study.codebook.themes.append(Theme{id, draft.name, draft.summary, std::nullopt});
                const QSet<QUuid> members(draft.excerptIDs.cbegin(), draft.excerptIDs.cend());
                for (InterviewRecord &interview : study.interviews) {
                    for (Excerpt &excerpt : interview.excerpts) {
                        if (!members.contains(excerpt.id) || excerpt.confirmed || excerpt.themeID)
                            continue;
                        excerpt.themeID = id;
                        if (excerpt.state == ExcerptState::notFiled)
                            excerpt.state = ExcerptState::suggested;
                    }
                }
            }
            ++study.codebook.version;
            model->setFile(study);
            model->scheduleSave();

            StudyEvent event;
            event.id = QUuid::createUuid();
            event.at = Date::now();
            event.who = rawValue(self->m_engines.themeModel(model->file())->kind());
            event.what = StudyEvent::What::themesDrafted;
            event.count = int(drafts.size());
            model->record(std::move(event));
        }
        model->setStatus(std::nullopt);
        done();
    });
}

void InterviewPipeline::fileReleased(StudyModel &model, const QList<Excerpt> &released)
{
    // The task holds the controller while it runs: its window may close
    // meanwhile, and the filing must still reach the study file.
    std::shared_ptr<StudyModel> keep = model.weak_from_this().lock();
    StudyModel::Hold hold = model.hold();
    const StudyFile &study = model.file();
    if (study.codebook.themes.isEmpty()) {
        draftThemesIfNeeded(model, [keep, hold, model = &model] { model->saveNow(); });
        return;
    }
    QList<Excerpt> copies = released;
    for (Excerpt &copy : copies) {
        copy.themeID.reset();
        copy.state = copy.declined.value_or(false) ? ExcerptState::notFiled : ExcerptState::suggested;
    }
    ThemeEngine engine(m_engines.themeModel(study));
    QtConcurrent::run([engine, copies, codebook = study.codebook, question = study.question] {
        try {
            return std::optional<QList<Excerpt>>(engine.file(copies, codebook, question).excerpts);
        } catch (...) {
            return std::optional<QList<Excerpt>>();
        }
    }).then(&model, [keep, hold, model = &model](const std::optional<QList<Excerpt>> &filed) {
        // A failure leaves the released suggestions as they were held.
        if (!filed)
            return;
        StudyFile study = model->file();
        QSet<QString> themes;
        for (const Theme &theme : study.codebook.themes)
            themes.insert(theme.id);
        QHash<QUuid, Excerpt> byID;
        for (const Excerpt &excerpt : *filed)
            byID.insert(excerpt.id, excerpt);
        for (InterviewRecord &interview : study.interviews) {
            for (Excerpt &excerpt : interview.excerpts) {
                const auto copy = byID.constFind(excerpt.id);
                if (copy == byID.cend() || excerpt.confirmed)
                    continue;
                const bool kept = copy->themeID && themes.contains(*copy->themeID);
                excerpt.themeID = kept ? copy->themeID : std::nullopt;
                excerpt.state = kept ? copy->state : ExcerptState::notFiled;
                excerpt.codebookVersion = copy->codebookVersion;
            }
        }
        model->setFile(study);
        model->scheduleSave();
        model->saveNow();
    });
}

} // namespace velmora
