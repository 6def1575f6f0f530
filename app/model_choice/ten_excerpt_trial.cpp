/*
 * Compares a theme model's filing with the researcher's own on a small sample. run() takes the
 * sample and either reports at once that there is nothing to compare, or hands a shared Run to
 * step(). Each step sends one passage to a worker thread, and its answer is counted before the
 * next step starts, until the sample is used up and line() words the result. The Run lives as long
 * as a pending request holds it.
 */
#include "app/model_choice/ten_excerpt_trial.h"

#include "app/model_choice/model_choice_tr.h"
#include "app/study/study_model.h"
#include "core/engines/theme_engine.h"

#include <QPointer>
#include <QtConcurrent>

namespace velmora {

QList<Excerpt> TenExcerptTrial::sample(const StudyFile &study)
{
    QList<Excerpt> filed;
    for (const InterviewExcerpt &pair : study.allExcerpts()) {
        if (filed.size() == sampleSize)
            break;
        // A passage counts only when it is both kept and filed; a suggested one with a theme is
        // passed over.
        if (pair.excerpt.state == ExcerptState::kept && pair.excerpt.themeID)
            filed.append(pair.excerpt);
    }
    return filed;
}

QString TenExcerptTrial::line(qsizetype agreed, qsizetype n, qsizetype failed, double costUSD)
{
    QString text = ModelChoiceTr::tr("%1 of %2 filed where you filed them").arg(agreed).arg(n);
    // A cost of zero, which is also what a reply without a price adds, is left out. 0.004 reads
    // "under $0.01" and 0.6 reads "$0.60".
    if (costUSD > 0) {
        text += costUSD < 0.01 ? ModelChoiceTr::tr(" · under $0.01")
                               : ModelChoiceTr::tr(" · $%1").arg(costUSD, 0, 'f', 2);
    }
    if (failed > 0)
        text += ModelChoiceTr::tr(". %1 couldn't be sorted: check the model is running and the key works.").arg(failed);
    return text;
}

QString TenExcerptTrial::nothingFiled()
{
    return ModelChoiceTr::tr("Keep and file a few passages first; the test compares the model with your own filings.");
}

namespace {

// One run, passed from each answer to the next request.
struct Run {
    std::shared_ptr<const ThemeEngine> engine;
    QPointer<StudyModel> study;
    QPointer<QObject> context;
    QList<Excerpt> sample;
    qsizetype next = 0;
    qsizetype agreed = 0;
    qsizetype failed = 0;
    double cost = 0;
    std::function<void(const QString &)> finished;
};

// What one request came back with; a failure is only counted.
struct Outcome {
    bool sorted = false;
    bool agreed = false;
    double cost = 0;
};

void step(std::shared_ptr<Run> run)
{
    // When either has gone the run ends here without calling finished, and the last reference to
    // the Run is dropped.
    if (!run->study || !run->context)
        return;
    if (run->next == run->sample.size()) {
        run->finished(TenExcerptTrial::line(run->agreed, run->sample.size(), run->failed, run->cost));
        return;
    }
    const Excerpt excerpt = run->sample.at(run->next++);
    // Taken as they stand now: the researcher may keep working meanwhile.
    const QList<Theme> themes = run->study->file().codebook.themes;
    const QString question = run->study->file().question;
    // The worker gets its own copies and touches neither the study nor the Run. The continuation
    // runs in the thread of the context object, so the counters need no lock, and it is dropped if
    // that object is destroyed first.
    QtConcurrent::run([engine = run->engine, excerpt, themes, question] {
        Outcome outcome;
        try {
            const ThemeEngine::Sorted sorted = engine->sort(excerpt, themes, question);
            outcome.sorted = true;
            // A reply that names no theme is sorted but not agreed, so it lowers the score without
            // counting as a failure.
            outcome.agreed = sorted.themeID && sorted.themeID == excerpt.themeID;
            outcome.cost = sorted.reply.costUSD.value_or(0);
        } catch (...) {
        }
        return outcome;
    }).then(run->context.data(), [run](const Outcome &outcome) {
        if (!outcome.sorted)
            ++run->failed;
        if (outcome.agreed)
            ++run->agreed;
        run->cost += outcome.cost;
        step(run);
    });
}

} // namespace

void TenExcerptTrial::run(std::shared_ptr<const ThemeModel> model, StudyModel &study, QObject *context,
                         std::function<void(const QString &)> finished)
{
    const StudyFile &file = study.file();
    QList<Excerpt> filed = sample(file);
    // Here finished is called before run() returns, so a caller must be ready for the line at
    // once.
    if (filed.isEmpty() || file.codebook.themes.isEmpty()) {
        finished(nothingFiled());
        return;
    }
    auto state = std::make_shared<Run>();
    state->engine = std::make_shared<ThemeEngine>(std::move(model));
    state->study = &study;
    state->context = context;
    state->sample = std::move(filed);
    state->finished = std::move(finished);
    step(std::move(state));
}

} // namespace velmora
