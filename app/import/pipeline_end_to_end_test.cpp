// The pipeline on its real parts: FFmpeg and pocketsphinx, our diarizer on
// the shipped speaker models, the transcript import, the processing queue,
// and a llama-server stand-in on loopback for every model call.
#include "app/import/activity.h"
#include "app/import/interview_pipeline.h"
#include "app/import/notification_poster.h"
#include "app/import/processing_run.h"
#include "app/import/ready_notifier.h"
#include "app/study/study_model.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_model_services.h"
#include "core/language_models/memory_key_store.h"
#include "core/study/bookmark.h"
#include "core/test_support/loopback_http_server.h"
#include "core/test_support/test_paths.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/language_model/testing/llama_stand_in.h"
#include "platform/speech/pocketsphinx_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <gmock/gmock.h>

#include <atomic>

namespace velmora::testing_support {
namespace {

class CountingPoster : public NotificationPoster {
public:
    void post(const QString &, const QString &title, const QString &) override { titles.append(title); }
    QStringList titles;
};

class EndToEnd : public StudyModelTest {
protected:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        QSettings().clear();
        server.setResponder(&llamaStandInReply);
        QSettings().setValue(QLatin1String(LlamaServerRuntime::serverSetting), server.url().toString());
        ThemeModelServices services = ThemeModelServices::standard();
        services.keys = std::make_shared<MemoryKeyStore>();
        ThemeModelServices::replace(services);

        PipelineEngines engines = PipelineEngines::standard();
        // The models are copied into this test's data folder.
        engines.speakerModels = [data = dir.path()] { return PipelineEngines::speakerModelFolder(data); };
        engines.speech = [this] {
            ++transcriptions;
            return std::make_shared<PocketsphinxEngine>();
        };
        ProcessingSteps::install(std::make_shared<InterviewPipeline>(engines));
        Internal::setPausePoll(std::chrono::milliseconds(20));
        Activity::shared().setPaused(false);
        setClock(QTime(10, 0));
    }
    void TearDown() override
    {
        if (model)
            wait([&] { return !model->isProcessing(); });
        Activity::shared().setPaused(false);
        Activity::shared().setNotifier(nullptr);
        ProcessingSteps::install(nullptr);
        StudyModelTest::TearDown();
    }

    // Velmora in the background on this day at `time`, local time.
    void setClock(QTime time)
    {
        poster = std::make_shared<CountingPoster>();
        const QDateTime now(QDate::currentDate(), time, QTimeZone::systemTimeZone());
        Activity::shared().setNotifier(std::make_unique<ReadyNotifier>(
            poster, ReadyNotifier::Environment{[now] { return now; }, QTimeZone::systemTimeZone(), [] { return false; }}));
    }

    static StudyFile newStudy()
    {
        StudyFile study(QUuid::createUuid(), QStringLiteral("Work and people"),
                        QStringLiteral("What keeps people in the work they do?"), QStringLiteral("en"), Date::now(),
                        Codebook{1, {}}, {}, ReportDraft{}, false, {}, false, false);
        study.history = QList<StudyEvent>{};
        return study;
    }

    // Runs the event loop until `done` holds, for as long as real engines need.
    static bool wait(const std::function<bool()> &done, int seconds = 240)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > seconds * 1000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }
    bool runEnds() { return wait([&] { return !model->isProcessing(); }); }

    // A copy of a committed recording in the data folder, so it can be moved.
    QString copyOf(const QString &fixture, const QString &name)
    {
        const QString copy = dir.filePath(name);
        QFile::copy(fixturePath(fixture), copy);
        return copy;
    }
    InterviewRecord byCode(const QString &code) const { return byCode(model->file(), code); }
    static InterviewRecord byCode(const StudyFile &study, const QString &code)
    {
        for (const InterviewRecord &r : study.interviews)
            if (r.code == code)
                return r;
        ADD_FAILURE() << "no interview " << code.toStdString();
        return {};
    }
    int count(QLatin1String what) const
    {
        return int(std::count_if(history().cbegin(), history().cend(), [&](const StudyEvent &e) { return e.what == what; }));
    }

    LoopbackHttpServer server;
    std::shared_ptr<CountingPoster> poster;
    std::atomic<int> transcriptions{0};
};

// Every excerpt lies in its turn, where its offset says.
void expectLocated(const InterviewRecord &interview)
{
    ASSERT_TRUE(interview.transcript);
    for (const Excerpt &e : interview.excerpts) {
        SCOPED_TRACE(e.quote.toStdString());
        const std::optional<Turn> turn = interview.transcript->turn(e.turn);
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->speaker, SpeakerRole::participant);
        EXPECT_TRUE(turn->text.contains(e.quote));
    }
}

TEST_F(EndToEnd, ARecordingATranscriptAndABadFileBecomeAStudyWithDraftedThemes)
{
    open(newStudy());
    model->addFiles({fixturePath(QStringLiteral("platform/testdata/interview.flac")),
                     fixturePath(QStringLiteral("core/transcripts/testdata/interview.txt")),
                     fixturePath(QStringLiteral("platform/testdata/not-audio.wav"))});
    ASSERT_TRUE(runEnds());
    settle();
    const std::optional<StudyFile> saved = onDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->codebook, model->file().codebook);

    const InterviewRecord p1 = byCode(*saved, QStringLiteral("P1"));
    EXPECT_EQ(p1.status, InterviewStatus::ready());
    EXPECT_EQ(p1.speakers, 2);
    EXPECT_NEAR(p1.duration.value_or(0), 34.3, 1.5);
    ASSERT_TRUE(p1.transcript);
    ASSERT_FALSE(p1.transcript->turns.isEmpty());
    // Word times and confidences are stored rounded; the text is as heard.
    EXPECT_EQ(p1.transcript->turns.size(), model->file().interviews[0].transcript->turns.size());
    // The voice heard first asks the questions.
    EXPECT_EQ(p1.transcript->turns[0].speaker, SpeakerRole::interviewer);
    EXPECT_EQ(p1.transcript->turns[0].voice, QStringLiteral("S1"));
    EXPECT_TRUE(p1.transcript->turns[0].text.contains(QStringLiteral("work"), Qt::CaseInsensitive));
    ASSERT_TRUE(p1.people);
    ASSERT_EQ(p1.people->size(), 2);
    EXPECT_FALSE(p1.excerpts.isEmpty());
    expectLocated(p1);

    const InterviewRecord p2 = byCode(*saved, QStringLiteral("P2"));
    EXPECT_EQ(p2.status, InterviewStatus::ready());
    EXPECT_FALSE(p2.excerpts.isEmpty());
    expectLocated(p2);
    EXPECT_EQ(saved->anonymiseKey.value(QStringLiteral("Jonas")), QStringLiteral("P2"));

    const InterviewRecord p3 = byCode(*saved, QStringLiteral("P3"));
    EXPECT_EQ(p3.status, InterviewStatus::couldNotTranscribe(QStringLiteral(
                             "P3 couldn't be transcribed. Check the file plays in a media player, or add a transcript "
                             "you already have.")));
    EXPECT_FALSE(p3.transcript);
    EXPECT_TRUE(p3.excerpts.isEmpty());
    EXPECT_EQ(p3.sourceName, QStringLiteral("not-audio.wav"));

    // A first codebook, drafted once, with passages filed under it.
    EXPECT_FALSE(saved->codebook.themes.isEmpty());
    EXPECT_EQ(saved->codebook.version, 2);
    int filed = 0;
    for (const InterviewRecord &r : saved->interviews)
        for (const Excerpt &e : r.excerpts)
            filed += e.themeID && saved->codebook.theme(*e.themeID) ? 1 : 0;
    EXPECT_GT(filed, 0);
    EXPECT_EQ(count(StudyEvent::What::interviewAdded), 3);
    EXPECT_EQ(count(StudyEvent::What::transcribed), 1);
    EXPECT_EQ(count(StudyEvent::What::suggested), 2);
    EXPECT_EQ(count(StudyEvent::What::themesDrafted), 1);
    EXPECT_EQ(saved->history, model->file().history);
    EXPECT_EQ(poster->titles.size(), 1);

    // The next recording is filed under the drafted themes.
    model->addFiles({fixturePath(QStringLiteral("platform/testdata/exchange.wav"))});
    ASSERT_TRUE(runEnds());
    const InterviewRecord p4 = byCode(QStringLiteral("P4"));
    EXPECT_EQ(p4.status, InterviewStatus::ready());
    ASSERT_FALSE(p4.excerpts.isEmpty());
    for (const Excerpt &e : p4.excerpts) {
        if (!e.declined.value_or(false)) {
            EXPECT_TRUE(e.themeID && model->file().codebook.theme(*e.themeID));
        }
    }
    EXPECT_EQ(count(StudyEvent::What::themesDrafted), 1);
}

TEST_F(EndToEnd, PauseLetsTheTranscriptionInHandFinishAndHoldsTheNext)
{
    open(newStudy());
    model->addFiles({copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("one.wav")),
                     copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("two.wav"))});
    ASSERT_TRUE(wait([&] { return byCode(QStringLiteral("P1")).status.kind == InterviewStatus::Case::transcribing; }));
    Activity::shared().setPaused(true);
    ASSERT_TRUE(wait([&] { return byCode(QStringLiteral("P1")).status == InterviewStatus::ready(); }));
    // Held for a while: the second is not taken up.
    wait([] { return false; }, 1);
    EXPECT_EQ(byCode(QStringLiteral("P2")).status, InterviewStatus::waiting());
    EXPECT_EQ(transcriptions, 1);

    Activity::shared().setPaused(false);
    ASSERT_TRUE(wait([&] { return byCode(QStringLiteral("P2")).status == InterviewStatus::ready(); }));
    ASSERT_TRUE(runEnds());
}

TEST_F(EndToEnd, TheBinStopsTheRunAndLeavesTheFileAlone)
{
    // Enough open passages for drafting, were the run to get there.
    StudyFile study = newStudy();
    study.interviews.append(smallStudy().interviews);
    for (InterviewRecord &r : study.interviews)
        for (Excerpt &e : r.excerpts) {
            e.themeID.reset();
            e.confirmed = false;
            e.state = ExcerptState::suggested;
        }
    study.interviews[0].excerpts.append(study.interviews[1].excerpts);
    study.interviews[1].excerpts.clear();
    for (int n = 0; n < 4; ++n) {
        Excerpt more = study.interviews[0].excerpts[0];
        more.id = QUuid::createUuid();
        study.interviews[0].excerpts.append(more);
    }
    open(study);
    model->saveNow();
    settle();
    model->addFiles({copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("one.wav")),
                     copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("two.wav"))});
    ASSERT_TRUE(wait([&] { return byCode(QStringLiteral("P3")).status.kind == InterviewStatus::Case::transcribing; }));
    settle();
    model->setRemoved(true);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray binned = file.readAll();
    file.close();

    ASSERT_TRUE(runEnds());
    settle();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), binned);
    EXPECT_TRUE(model->file().codebook.themes.isEmpty());
    EXPECT_EQ(byCode(QStringLiteral("P4")).status, InterviewStatus::waiting());
    EXPECT_TRUE(poster->titles.isEmpty());
}

TEST_F(EndToEnd, ReopeningResumesWhereTheStudyWasLeft)
{
    StudyFile study = newStudy();
    InterviewRecord recording;
    recording.id = QUuid::createUuid();
    recording.code = QStringLiteral("P1");
    recording.sourceName = QStringLiteral("one.wav");
    recording.sourceBookmark = Bookmark::make(copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("one.wav")));
    recording.status = InterviewStatus::transcribing(0.4);
    InterviewRecord transcribed = smallStudy().interviews[0];
    transcribed.code = QStringLiteral("P2");
    transcribed.excerpts.clear();
    transcribed.status = InterviewStatus::suggesting(0.2);
    study.interviews = {recording, transcribed};
    const QString file = studiesFolder() + QStringLiteral("/left.json");
    study.save(file);

    // As opening does: load, then start the queue.
    model = std::make_unique<StudyModel>(StudyFile::load(file), file, timers);
    model->processQueue();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(byCode(QStringLiteral("P1")).status, InterviewStatus::ready());
    EXPECT_TRUE(byCode(QStringLiteral("P1")).transcript);
    EXPECT_EQ(byCode(QStringLiteral("P2")).status, InterviewStatus::ready());
    EXPECT_EQ(byCode(QStringLiteral("P2")).transcript, transcribed.transcript);
    EXPECT_EQ(transcriptions, 1);
}

TEST_F(EndToEnd, ARecordingDeletedAfterAddingHasMoved)
{
    open(newStudy());
    const QString copy = copyOf(QStringLiteral("platform/testdata/sentence.wav"), QStringLiteral("gone.wav"));
    model->addFiles({copy});
    QFile::remove(copy);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(byCode(QStringLiteral("P1")).status,
              InterviewStatus::couldNotTranscribe(QStringLiteral("P1's recording has moved. Add it again from its new place.")));
    EXPECT_TRUE(poster->titles.isEmpty());
}

TEST_F(EndToEnd, WithTheServerDownTheInterviewIsReadyWithoutSuggestions)
{
    QSettings().setValue(QLatin1String(LlamaServerRuntime::serverSetting),
                         QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
    open(newStudy());
    model->addFiles({fixturePath(QStringLiteral("platform/testdata/sentence.wav")),
                     fixturePath(QStringLiteral("core/transcripts/testdata/interview.txt"))});
    ASSERT_TRUE(runEnds());
    for (const InterviewRecord &r : model->file().interviews) {
        EXPECT_EQ(r.status, InterviewStatus::ready());
        EXPECT_TRUE(r.transcript);
        EXPECT_TRUE(r.excerpts.isEmpty());
    }
    EXPECT_EQ(count(StudyEvent::What::suggested), 0);
    EXPECT_TRUE(model->file().codebook.themes.isEmpty());
}

TEST_F(EndToEnd, OneReadyNotificationADayAndNoneLateAtNight)
{
    open(newStudy());
    model->addFiles({fixturePath(QStringLiteral("platform/testdata/sentence.wav"))});
    ASSERT_TRUE(runEnds());
    ASSERT_EQ(poster->titles.size(), 1);
    EXPECT_EQ(poster->titles[0], QStringLiteral("Work and people is ready"));

    // A second run that UTC date posts nothing.
    model->addFiles({fixturePath(QStringLiteral("core/transcripts/testdata/interview.txt"))});
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(poster->titles.size(), 1);

    // Another study, at 22:00.
    setClock(QTime(22, 0));
    open(newStudy());
    model->addFiles({fixturePath(QStringLiteral("core/transcripts/testdata/interview.txt"))});
    ASSERT_TRUE(runEnds());
    EXPECT_TRUE(poster->titles.isEmpty());
}

} // namespace
} // namespace velmora::testing_support
