/*
 * Runs the trial against scripted models that answer, fail or wait on demand, and checks the line
 * told, the number of requests and the study left behind. numbered() builds a model from a
 * function of the request's index, and the fixture's run() starts a trial and turns the event loop
 * until its line arrives. The last two tests use gated models, which hold each request until
 * release() lets it through, so that something can change in the middle of a run.
 */
#include "app/model_choice/ten_excerpt_trial.h"

#include "app/model_choice/testing/model_choice_fixture.h"
#include "app/study/testing/scripted_models.h"
#include "core/language_models/provider_error.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// Answers with theme number `number(i)` for the i-th request (from 0),
// failing where it gives 0, and costs `cost` a reply.
std::shared_ptr<ScriptedThemeModel> numbered(std::function<int(int)> number, std::optional<double> cost = std::nullopt,
                                             bool gated = false)
{
    // The count is atomic because requests are answered on worker threads, and shared because the
    // handler keeps it between calls. Each call of numbered() starts again from 0.
    auto asked = std::make_shared<std::atomic<int>>(0);
    return std::make_shared<ScriptedThemeModel>(
        [number, cost, asked](const ModelRequest &) {
            const int n = number((*asked)++);
            // A negative number makes the request fail. 0 is a proper answer that names none of
            // the themes.
            if (n < 0)
                throw ProviderError::http(500, QStringLiteral("down"));
            return ModelReply{ModelAnswer::themeNumber(n), LadderStep::structured, cost, std::nullopt};
        },
        gated);
}

class TenExcerptRun : public ModelChoiceTest {
protected:
    std::optional<QString> run(std::shared_ptr<const ThemeModel> theme)
    {
        std::optional<QString> line;
        TenExcerptTrial::run(std::move(theme), *model, &context, [&](const QString &text) { line = text; });
        // Gives an empty result if no line comes before the wait runs out, which then fails the
        // caller's comparison.
        waitFor([&] { return line.has_value(); });
        return line;
    }

    QObject context;
};

} // namespace

TEST_F(TenExcerptRun, EachOutcomeIsToldInTheLine)
{
    // filedStudy's own passages alternate Access (1) and Cost (2), after
    // the small study's kept Cost passage.
    const struct {
        // With 2 filed, the passages are Cost, Access, Cost, so the answers 2, 1, 2 all agree.
        // With 12 filed there are 13, of which ten go out: Cost first, then five Access and four
        // Cost, so a constant 2 agrees with 5. Ten replies at 0.0004 cost 0.004, under a cent, and
        // two at 0.3 cost 0.60.
        const char *name;
        int filed;
        std::function<int(int)> answer;
        std::optional<double> cost;
        const char *line;
    } cases[] = {
        {"all where the researcher filed them", 2, [](int i) { return i == 0 ? 2 : (i % 2 == 1 ? 1 : 2); }, std::nullopt,
         "3 of 3 filed where you filed them"},
        {"twelve filed: ten sent", 12, [](int) { return 2; }, 0.0004,
         "5 of 10 filed where you filed them · under $0.01"},
        {"none of the themes is no failure", 2, [](int) { return 0; }, std::nullopt, "0 of 3 filed where you filed them"},
        {"a number out of range agrees with nothing", 1, [](int) { return 9; }, 0.3,
         "0 of 2 filed where you filed them · $0.60"},
        {"every request fails", 3, [](int) { return -1; }, std::nullopt,
         "0 of 4 filed where you filed them. 4 couldn't be sorted: check the model is running and the key works."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.reset();
        open(filedStudy(c.filed));
        const StudyFile before = model->file();
        auto theme = numbered(c.answer, c.cost);
        EXPECT_EQ(run(theme), QString::fromUtf8(c.line));
        // The small study's own passage adds one to those filed, and the sample stops at ten: 2
        // gives 3 requests, 12 gives 10.
        EXPECT_EQ(theme->asked(), std::min(c.filed + 1, 10));
        EXPECT_EQ(model->file(), before) << "the test changes nothing in the study";
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(TenExcerptRun, WithNothingFiledOrNoThemesTheModelIsNotAsked)
{
    StudyFile noThemes = filedStudy(3);
    // The passages keep their theme IDs, so the sample isn't empty and it is the missing codebook
    // that stops the run.
    noThemes.codebook.themes.clear();
    StudyFile nothingKept = smallStudy();
    // This was the one kept passage of the small study, so the sample comes out empty while the
    // themes are still there.
    nothingKept.interviews[1].excerpts[0].state = ExcerptState::suggested;
    for (const StudyFile &study : {noThemes, nothingKept}) {
        model.reset();
        open(study);
        auto theme = numbered([](int) { return 1; });
        EXPECT_EQ(run(theme), QStringLiteral("Keep and file a few passages first; the test compares the model with "
                                             "your own filings."));
        EXPECT_EQ(theme->asked(), 0);
    }
}

TEST_F(TenExcerptRun, RequestsGoOneAtATimeWithTheThemesAsTheyStandWhenEachIsSent)
{
    open(filedStudy(2));
    // The handler runs on worker threads while the test reads from the main one, hence the lock
    // and the atomics.
    QMutex lock;
    QStringList instructions; // guarded by lock
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    auto theme = std::make_shared<ScriptedThemeModel>(
        [&](const ModelRequest &request) {
            if (++running > 1)
                overlapped = true;
            {
                QMutexLocker locked(&lock);
                instructions.append(request.instructions);
            }
            --running;
            return ModelReply{ModelAnswer::themeNumber(1), LadderStep::structured, std::nullopt, std::nullopt};
        },
        true);
    std::optional<QString> line;
    TenExcerptTrial::run(theme, *model, &context, [&](const QString &text) { line = text; });
    theme->release();
    // One release lets the first request through. The second has then been asked with the old
    // themes and is held, so the rename below can first show in the third.
    ASSERT_TRUE(waitFor([&] { return theme->asked() == 2; }));
    // The researcher renames a theme while the test runs.
    model->change(QStringLiteral("Rename"), std::nullopt,
                  [](StudyFile &study) { study.codebook.themes[0].name = QStringLiteral("Reaching care"); });
    theme->release(2);
    ASSERT_TRUE(waitFor([&] { return line.has_value(); }));
    EXPECT_FALSE(overlapped);
    // Three passages make three requests. The second isn't looked at, since it was sent before the
    // rename.
    ASSERT_EQ(instructions.size(), 3);
    EXPECT_TRUE(instructions[0].contains(QStringLiteral("Access")));
    EXPECT_TRUE(instructions[2].contains(QStringLiteral("Reaching care")));
}

TEST_F(TenExcerptRun, AnAnswerAfterThePageHasGoneIsDropped)
{
    open(filedStudy(1));
    auto theme = numbered([](int) { return 1; }, std::nullopt, true);
    bool told = false;
    auto gone = std::make_unique<QObject>();
    TenExcerptTrial::run(theme, *model, gone.get(), [&](const QString &) { told = true; });
    // The context goes while the first request is still held, so its answer has nowhere to be
    // delivered.
    gone.reset();
    // Two are released for the two passages, so a wrongly sent second request wouldn't hang but
    // would show in the count.
    theme->release(2);
    // Waiting for the pool ends the worker, and processing events then gives a continuation its
    // chance to run, so the checks below aren't merely too early.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
    EXPECT_EQ(theme->asked(), 1) << "no further request once nobody waits";
}
