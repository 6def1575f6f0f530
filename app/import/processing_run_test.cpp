#include "app/import/activity.h"
#include "app/import/notification_poster.h"
#include "app/import/pipeline_delegate.h"
#include "app/import/processing_run.h"
#include "app/import/processing_steps.h"
#include "app/import/ready_notifier.h"
#include "app/study/testing/study_model_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimeZone>

#include <limits>

namespace velmora::testing_support {
namespace {

// Takes each interview up and holds it until the test finishes it; drafts
// at once, noting the activity line it saw.
class ScriptedSteps : public ProcessingSteps {
public:
    void process(StudyModel &model, const QUuid &interview, std::function<void()> done) override
    {
        processed << interview;
        m_model = &model;
        m_done = std::move(done);
    }
    void draftThemesIfNeeded(StudyModel &, std::function<void()> done) override
    {
        linesAtDrafting << Activity::shared().line();
        done();
    }
    bool busy() const { return bool(m_done); }
    // Ends the interview in progress with `status`, storing `passages` new
    // passages in it first.
    void finish(const InterviewStatus &status, int passages = 0)
    {
        ASSERT_TRUE(m_done);
        StudyFile file = m_model->file();
        for (InterviewRecord &interview : file.interviews)
            if (interview.id == processed.last())
                for (int n = 0; n < passages; ++n) {
                    Excerpt excerpt = file.interviews.first().excerpts.first();
                    excerpt.id = QUuid::createUuid();
                    interview.excerpts << excerpt;
                }
        m_model->setFile(file);
        m_model->setStatus(processed.last(), status);
        std::exchange(m_done, nullptr)();
    }

    QList<QUuid> processed;
    QList<std::optional<QString>> linesAtDrafting;

private:
    StudyModel *m_model = nullptr;
    std::function<void()> m_done;
};

class Delegate : public PipelineDelegate {
public:
    void finishedWorking(StudyModel &model) override { finished << &model; }
    QSet<QString> openStudyLanguages() const override { return {}; }
    QList<StudyModel *> finished;
};

class Posts : public NotificationPoster {
public:
    void post(const QString &key, const QString &title, const QString &body) override
    {
        posted << QStringList{key, title, body};
    }
    QList<QStringList> posted;
};

class ProcessingRunTest : public StudyModelTest {
protected:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        QSettings().remove(ReadyNotifier::key(id(10)));
        ProcessingSteps::install(steps);
        PipelineDelegate::setShared(&delegate);
        Internal::setPausePoll(std::chrono::milliseconds(5));
        Activity::shared().setPaused(false);
        // Every post falls on a day of its own, in the afternoon, in the
        // background, so that only the run decides what is posted.
        auto day = std::make_shared<int>(0);
        Activity::shared().setNotifier(std::make_unique<ReadyNotifier>(
            posts, ReadyNotifier::Environment{
                       [day] { return QDateTime(QDate(2030, 1, 1).addDays((*day)++), QTime(14, 0), QTimeZone::utc()); },
                       QTimeZone::utc(), [] { return false; }}));
    }
    void TearDown() override
    {
        if (model)
            Activity::shared().report(std::nullopt, model->file().id);
        ProcessingSteps::install(nullptr);
        PipelineDelegate::setShared(nullptr);
        Activity::shared().setPaused(false);
        Activity::shared().setNotifier(nullptr);
        Internal::setPausePoll(ProcessingRun::pausePoll);
        StudyModelTest::TearDown();
        QCoreApplication::processEvents();
    }

    // The small study with `waiting` more interviews waiting, P3 onwards
    // (ids 500, 501, ...), and optionally without themes.
    static StudyFile study(int waiting, bool themes = true)
    {
        StudyFile file = smallStudy();
        for (int n = 0; n < waiting; ++n) {
            InterviewRecord interview;
            interview.id = id(500 + n);
            interview.code = QStringLiteral("P%1").arg(n + 3);
            interview.sourceName = QStringLiteral("p%1.m4a").arg(n + 3);
            interview.sourceBookmark = QByteArray("/data/p.m4a");
            file.interviews << interview;
        }
        if (!themes)
            file.codebook.themes.clear();
        return file;
    }
    InterviewStatus statusOf(int n) const { return model->interview(id(n))->status; }
    // Runs the event loop until the steps hold an interview or the run ended.
    bool settleRun() { return waitUntil([this] { return steps->busy() || !model->isProcessing(); }); }

    std::shared_ptr<ScriptedSteps> steps = std::make_shared<ScriptedSteps>();
    std::shared_ptr<Posts> posts = std::make_shared<Posts>();
    Delegate delegate;
};

TEST_F(ProcessingRunTest, TakesUnfinishedInterviewsInOrderThenCloses)
{
    StudyModel &run = open(study(2, false));
    run.processQueue();
    EXPECT_TRUE(run.isProcessing());
    EXPECT_TRUE(steps->processed.isEmpty()); // the run starts from the event loop
    ASSERT_TRUE(settleRun());
    EXPECT_EQ(steps->processed, QList<QUuid>{id(500)});

    // A second start changes nothing; what is added meanwhile is taken up
    // by the running loop.
    run.processQueue();
    run.addFiles({dir.filePath("late.wav")});
    const QUuid late = run.file().interviews.last().id;
    steps->finish(InterviewStatus::ready(), 2);
    EXPECT_EQ(steps->processed, (QList<QUuid>{id(500), id(501)}));
    steps->finish(InterviewStatus::couldNotTranscribe("The recording can't be found."));
    EXPECT_EQ(steps->processed.last(), late);
    steps->finish(InterviewStatus::ready(), 1);

    EXPECT_EQ(steps->linesAtDrafting, QList<std::optional<QString>>{QStringLiteral("Grouping excerpts into themes")});
    EXPECT_FALSE(run.isProcessing());
    EXPECT_EQ(Activity::shared().line(), std::nullopt);
    EXPECT_EQ(delegate.finished, QList<StudyModel *>{&run});
    // Two interviews became ready; the one that failed is not announced.
    ASSERT_EQ(posts->posted.size(), 1);
    EXPECT_EQ(posts->posted[0], (QStringList{ReadyNotifier::key(id(10)), "Night shifts is ready",
                                             "2 interviews transcribed, 3 passages suggested."}));
    settle();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->interviews.size(), 5);
}

TEST_F(ProcessingRunTest, PauseLetsTheInterviewFinishAndResumeCountsAfresh)
{
    StudyModel &run = open(study(2));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    Activity::shared().setPaused(true);
    steps->finish(InterviewStatus::ready(), 1);
    EXPECT_EQ(steps->processed.size(), 1);
    // Waiting, looking every few milliseconds, with nothing posted.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(run.isProcessing());
    EXPECT_EQ(steps->processed.size(), 1);
    EXPECT_TRUE(delegate.finished.isEmpty());
    EXPECT_TRUE(steps->linesAtDrafting.isEmpty());

    Activity::shared().setPaused(false);
    ASSERT_TRUE(settleRun());
    EXPECT_EQ(steps->processed.last(), id(501));
    steps->finish(InterviewStatus::ready(), 2);
    EXPECT_FALSE(run.isProcessing());
    ASSERT_EQ(posts->posted.size(), 1);
    EXPECT_EQ(posts->posted[0][2], QStringLiteral("1 interview transcribed, 2 passages suggested."));
    EXPECT_EQ(delegate.finished.size(), 1);
}

TEST_F(ProcessingRunTest, PassagesOfAnInterviewRemovedDuringTheRunAreNotCountedAgainstIt)
{
    StudyModel &run = open(study(1));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    // P1 and its two passages go while P3 is being read.
    run.removeInterview(id(100));
    steps->finish(InterviewStatus::ready(), 1);
    ASSERT_EQ(posts->posted.size(), 1);
    EXPECT_EQ(posts->posted[0][2], QStringLiteral("1 interview transcribed, 1 passage suggested."));
}

TEST_F(ProcessingRunTest, PausingDuringTheLastInterviewDoesNotHoldTheClose)
{
    StudyModel &run = open(study(1));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    Activity::shared().setPaused(true);
    steps->finish(InterviewStatus::ready(), 1);
    EXPECT_FALSE(run.isProcessing());
    EXPECT_EQ(steps->linesAtDrafting.size(), 1);
    EXPECT_EQ(posts->posted.size(), 1);
}

TEST_F(ProcessingRunTest, BinMidInterviewClosesWithoutDraftingOrNotice)
{
    StudyModel &run = open(study(2));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    run.setRemoved(true);
    steps->finish(InterviewStatus::ready(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.isProcessing());
    EXPECT_EQ(steps->processed.size(), 1);
    EXPECT_EQ(statusOf(501), InterviewStatus::waiting());
    EXPECT_TRUE(steps->linesAtDrafting.isEmpty());
    EXPECT_TRUE(posts->posted.isEmpty());
    EXPECT_EQ(Activity::shared().line(), std::nullopt);
    EXPECT_EQ(delegate.finished.size(), 1);
}

TEST_F(ProcessingRunTest, BinEndsThePauseWaitAtOnce)
{
    // A poll that would never come within the test.
    Internal::setPausePoll(std::chrono::hours(1));
    StudyModel &run = open(study(2));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    Activity::shared().setPaused(true);
    steps->finish(InterviewStatus::transcribing(0.5)); // its progress line stays up
    ASSERT_TRUE(run.isProcessing());
    ASSERT_TRUE(Activity::shared().line());
    run.setRemoved(true);
    EXPECT_FALSE(run.isProcessing());
    EXPECT_EQ(Activity::shared().line(), std::nullopt);
    EXPECT_EQ(delegate.finished.size(), 1);
    EXPECT_TRUE(posts->posted.isEmpty());
}

TEST_F(ProcessingRunTest, ARunThatBroughtNoneReadyPostsNothing)
{
    StudyModel &run = open(study(1));
    run.processQueue();
    ASSERT_TRUE(settleRun());
    steps->finish(InterviewStatus::couldNotTranscribe("The recording can't be found."));
    EXPECT_FALSE(run.isProcessing());
    EXPECT_TRUE(posts->posted.isEmpty());
    EXPECT_EQ(delegate.finished.size(), 1);

    // Nothing unfinished: the run still closes, saves and tells the delegate.
    run.processQueue();
    ASSERT_TRUE(settleRun());
    EXPECT_TRUE(steps->processed.size() == 1);
    EXPECT_EQ(delegate.finished.size(), 2);
    EXPECT_TRUE(posts->posted.isEmpty());
}

TEST_F(ProcessingRunTest, RunHoldsASharedControllerToItsEnd)
{
    auto shared = std::make_shared<StudyModel>(study(1), dir.filePath("held.json"), timers);
    QPointer<StudyModel> watched = shared.get();
    shared->processQueue();
    ASSERT_TRUE(waitUntil([this] { return steps->busy(); }));
    shared.reset(); // the window let it go
    ASSERT_TRUE(watched);
    steps->finish(InterviewStatus::ready());
    EXPECT_TRUE(waitUntil([&] {
        // The run deletes itself from the event loop, which processEvents
        // alone does not do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !watched;
    }));
    EXPECT_EQ(delegate.finished.size(), 1);
}

TEST_F(ProcessingRunTest, StatusWritesAndTheirLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        InterviewStatus before;
        InterviewStatus written;
        InterviewStatus after;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"late progress after ready", InterviewStatus::ready(), InterviewStatus::suggesting(0.4),
         InterviewStatus::ready(), std::nullopt},
        {"progress after a reason", InterviewStatus::couldNotTranscribe("x"), InterviewStatus::transcribing(0.4),
         InterviewStatus::couldNotTranscribe("x"), std::nullopt},
        {"progress after naming speakers", InterviewStatus::namingSpeakers(), InterviewStatus::findingSpeakers(),
         InterviewStatus::namingSpeakers(), std::nullopt},
        {"late transcription replaces suggesting", InterviewStatus::suggesting(0.2),
         InterviewStatus::transcribing(0.9), InterviewStatus::transcribing(0.9), "Transcribing P3 · 90%"},
        {"progress past the end", InterviewStatus::waiting(), InterviewStatus::transcribing(2),
         InterviewStatus::transcribing(1), "Transcribing P3 · 100%"},
        {"progress that is no number", InterviewStatus::waiting(), InterviewStatus::suggesting(nan),
         InterviewStatus::suggesting(0), "Reading P3 for passages worth keeping · 0%"},
        {"negative progress", InterviewStatus::waiting(), InterviewStatus::transcribing(-3),
         InterviewStatus::transcribing(0), "Transcribing P3 · 0%"},
        {"finding speakers", InterviewStatus::transcribing(1), InterviewStatus::findingSpeakers(),
         InterviewStatus::findingSpeakers(), "Finding speakers"},
        {"ready always takes", InterviewStatus::suggesting(0.5), InterviewStatus::ready(), InterviewStatus::ready(),
         std::nullopt},
        {"a reason always takes", InterviewStatus::ready(), InterviewStatus::couldNotTranscribe("y"),
         InterviewStatus::couldNotTranscribe("y"), std::nullopt},
        {"waiting always takes", InterviewStatus::couldNotTranscribe("x"), InterviewStatus::waiting(),
         InterviewStatus::waiting(), std::nullopt},
    };
    StudyModel &study = open(ProcessingRunTest::study(1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile file = study.file();
        file.interviews.last().status = c.before;
        study.setFile(file);
        Activity::shared().report(std::nullopt, study.file().id);
        study.setStatus(id(500), c.written);
        EXPECT_EQ(statusOf(500), c.after);
        EXPECT_EQ(Activity::shared().line(), c.line);
    }
    // Whatever was written, the study still saves.
    study.setStatus(id(500), InterviewStatus::transcribing(nan));
    pass(StudyModel::saveDelay);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->interviews.last().status, InterviewStatus::transcribing(0));
    // An interview that is not there: nothing.
    const StudyFile before = study.file();
    study.setStatus(id(999), InterviewStatus::ready());
    EXPECT_EQ(study.file(), before);
}

} // namespace
} // namespace velmora::testing_support
