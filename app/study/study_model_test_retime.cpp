#include "app/study/study_model.h"

#include "app/study/speech_services.h"
#include "app/study/testing/study_model_fixture.h"
#include "core/study/bookmark.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_recognizer.h"
#include "core/transcripts/speech_result.h"
#include "core/transcripts/testing/fake_speech_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <atomic>
#include <future>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// One utterance whose words are timed one second apart, held inside the
// recogniser until the test lets it go.
class HeldSpeechEngine : public SpeechEngine {
public:
    std::atomic<bool> started = false;

    void release()
    {
        if (!m_released.exchange(true))
            m_release.set_value();
    }

    QStringList supportedLocales() const override { return {QStringLiteral("en-US")}; }
    void installAssets(const QString &) const override {}
    std::unique_ptr<SpeechInput> open(const QString &) const override { return std::make_unique<Input>(); }
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &) const override
    {
        return std::make_unique<Recognizer>(const_cast<HeldSpeechEngine &>(*this));
    }

private:
    struct Input : SpeechInput {
        double audioSeconds() const override { return 10; }
        int utteranceCount() const override { return 1; }
    };
    struct Recognizer : SpeechRecognizer {
        explicit Recognizer(HeldSpeechEngine &engine) : engine(engine) {}
        QList<SpeechResult> recognise(const SpeechInput &, int) override
        {
            engine.started = true;
            engine.m_held.wait();
            SpeechResult result;
            const QStringList words = QStringLiteral("and then I slept in the car mostly").split(QLatin1Char(' '));
            for (qsizetype i = 0; i < words.size(); ++i)
                result.runs.append(SpeechRun{QLatin1Char(' ') + words[i], 0.9, SpeechRun::TimeRange{double(i), double(i) + 0.8}});
            result.start = 0;
            result.end = double(words.size());
            return {result};
        }
        HeldSpeechEngine &engine;
    };

    std::atomic<bool> m_released = false;
    std::promise<void> m_release;
    std::shared_future<void> m_held = m_release.get_future().share();
};

} // namespace

class RetimeTest : public StudyModelTest {
protected:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        recording = dir.filePath(QStringLiteral("P1.m4a"));
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
    }
    void TearDown() override
    {
        // A failed test must not leave a worker waiting for ever.
        if (held)
            held->release();
        StudyModelTest::TearDown();
        SpeechServices::replace(SpeechServices::standard());
    }

    StudyFile recorded() const
    {
        StudyFile study = smallStudy();
        study.interviews[0].sourceBookmark = Bookmark::make(recording);
        return study;
    }
    template<typename Engine>
    static void use(std::shared_ptr<Engine> engine)
    {
        SpeechServices::replace(SpeechServices{[engine] { return std::shared_ptr<const SpeechEngine>(engine); }});
    }
    // Runs the event loop until the future is done; transcribing a real
    // recording takes longer than the fixture's wait.
    static std::optional<QString> outcome(QFuture<std::optional<QString>> future, int seconds = 5)
    {
        QElapsedTimer clock;
        clock.start();
        while (!future.isFinished() && clock.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(future.isFinished());
        // The continuation's own events may still be queued.
        QCoreApplication::processEvents();
        return future.isFinished() ? future.result() : std::optional<QString>(QStringLiteral("unfinished"));
    }

    // Opens the recorded study and starts re-timing P1 on an engine that
    // holds the recognition until `held->release()`.
    QFuture<std::optional<QString>> startHeld()
    {
        held = std::make_shared<HeldSpeechEngine>();
        use(held);
        open(recorded());
        QFuture<std::optional<QString>> future = model->retime(id(100));
        EXPECT_TRUE(waitUntil([this] { return held->started.load(); }));
        return future;
    }

    QString recording;
    std::shared_ptr<HeldSpeechEngine> held;
};

TEST_F(RetimeTest, AnInterviewWithoutARecordingToFindSaysSoAndTouchesNothing)
{
    auto engine = std::make_shared<FakeSpeechEngine>();
    use(engine);
    const struct {
        const char *name;
        std::function<void(StudyFile &)> prepare;
        QUuid interview;
        QString problem;
    } cases[] = {
        {"imported from a transcript", [](StudyFile &) {}, id(200),
         QStringLiteral("This interview has no recording to time it against.")},
        {"not in the study", [](StudyFile &) {}, id(999),
         QStringLiteral("This interview has no recording to time it against.")},
        {"without a transcript", [](StudyFile &s) { s.interviews[0].transcript.reset(); }, id(100),
         QStringLiteral("This interview has no recording to time it against.")},
        {"recording moved", [this](StudyFile &) { QFile::remove(recording); }, id(100),
         QStringLiteral("P1's recording has moved. Add it again from its new place.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = recorded();
        c.prepare(study);
        open(study);
        QSignalSpy status(model.get(), &StudyModel::statusChanged);
        EXPECT_EQ(outcome(model->retime(c.interview)), c.problem);
        EXPECT_EQ(status.count(), 0);
        EXPECT_EQ(model->file(), study);
    }
    EXPECT_TRUE(engine->calls().isEmpty());
}

TEST_F(RetimeTest, ARecordingThatCannotBeTranscribedSaysWhyAndStoresNothing)
{
    const QString unplayable = QStringLiteral("P1 couldn't be timed. Check the recording plays in a media player.");
    const struct {
        const char *name;
        std::function<void(FakeSpeechEngine &, StudyFile &)> prepare;
        QString problem;
    } cases[] = {
        {"unreadable recording", [this](FakeSpeechEngine &e, StudyFile &) { e.failingPath = recording; }, unplayable},
        {"language without a speech model",
         [](FakeSpeechEngine &, StudyFile &s) { s.interviews[0].transcript->language = QStringLiteral("ko"); },
         QStringLiteral("P1 couldn't be timed: this computer can't transcribe Korean yet.")},
        {"recogniser failing", [](FakeSpeechEngine &e, StudyFile &) { e.failingUtterance = 0; }, unplayable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_shared<FakeSpeechEngine>();
        engine->utterances = {{SpeechResult{0, 1, {SpeechRun{QStringLiteral(" slept"), 0.9, SpeechRun::TimeRange{0, 1}}}}}};
        StudyFile study = recorded();
        c.prepare(*engine, study);
        use(engine);
        open(study);
        const QFuture<std::optional<QString>> future = model->retime(id(100));
        EXPECT_EQ(model->status(), QStringLiteral("Timing P1 against its recording"));
        EXPECT_EQ(outcome(future), c.problem);
        EXPECT_FALSE(model->status());
        EXPECT_FALSE(model->progress());
        EXPECT_EQ(model->file(), study);
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(RetimeTest, ACorrectionMadeWhileTheRecordingIsTranscribedIsTimedAndKept)
{
    const QFuture<std::optional<QString>> future = startHeld();
    model->correctTurn(id(100), 2, QStringLiteral("I slept in the van, mostly."), QStringLiteral("Correct Transcript"));
    held->release();

    EXPECT_EQ(outcome(future), std::nullopt);
    const Transcript &transcript = *model->file().interviews[0].transcript;
    EXPECT_EQ(transcript.turns[1].text, QStringLiteral("I slept in the van, mostly."));
    ASSERT_TRUE(transcript.turns[1].words);
    const QList<TimedWord> &words = *transcript.turns[1].words;
    ASSERT_EQ(words.size(), 6);
    EXPECT_EQ(words[1].text, QStringLiteral("slept"));
    EXPECT_DOUBLE_EQ(words[1].start, 3.0);
    EXPECT_EQ(history().size(), 2);
    EXPECT_EQ(history()[0].what, QStringLiteral("turnEdited"));
    EXPECT_EQ(history()[1].what, QStringLiteral("retimed"));
    EXPECT_EQ(history()[1].who, QStringLiteral("appleOnDevice"));
    EXPECT_EQ(history()[1].interview, id(100));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Re-time Interview"));
    EXPECT_EQ(model->progress(), std::nullopt);
    EXPECT_EQ(model->status(), std::nullopt);
}

TEST_F(RetimeTest, AnInterviewRemovedWhileItsRecordingIsTranscribedGetsNothing)
{
    const QFuture<std::optional<QString>> future = startHeld();
    model->removeInterview(id(100));
    const StudyFile removed = model->file();
    held->release();

    EXPECT_EQ(outcome(future), std::nullopt);
    EXPECT_EQ(model->file(), removed);
    EXPECT_FALSE(model->status());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Remove Interview"));
}

TEST_F(RetimeTest, TimesTheWordsOfARealRecordingOnTheMachine)
{
    // The script of the recording, one turn per line: start, end, voice, words.
    QFile script(fixturePath(QStringLiteral("platform/testdata/interview.tsv")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly | QIODevice::Text));
    Transcript transcript{QStringLiteral("en"), QStringLiteral("How did the work change?"), {}};
    QList<double> starts;
    for (const QString &line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4);
        starts.append(fields[0].toDouble());
        const bool asks = fields[2] == QLatin1String("A");
        transcript.turns.append(Turn{int(transcript.turns.size()) + 1,
                                     asks ? SpeakerRole::interviewer : SpeakerRole::participant, fields[3],
                                     std::nullopt, std::nullopt, fields[2]});
    }
    StudyFile study = smallStudy();
    study.interviews[0].transcript = transcript;
    study.interviews[0].excerpts.clear();
    study.interviews[0].sourceBookmark = Bookmark::make(fixturePath(QStringLiteral("platform/testdata/interview.flac")));
    SpeechServices::replace(SpeechServices::standard());
    open(study);
    QSignalSpy progress(model.get(), &StudyModel::progressChanged);

    EXPECT_EQ(outcome(model->retime(id(100)), 240), std::nullopt);
    EXPECT_GT(progress.count(), 1);
    EXPECT_FALSE(model->progress());
    const Transcript &timed = *model->file().interviews[0].transcript;
    ASSERT_EQ(timed.turns.size(), transcript.turns.size());
    double last = 0;
    for (qsizetype i = 0; i < timed.turns.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(timed.turns[i].text, transcript.turns[i].text);
        ASSERT_TRUE(timed.turns[i].words);
        ASSERT_FALSE(timed.turns[i].words->isEmpty());
        // Each turn's first word lies near where the script says the turn begins.
        EXPECT_NEAR(timed.turns[i].words->first().start, starts[i], 1.5);
        EXPECT_GE(timed.turns[i].words->first().start, last);
        last = timed.turns[i].words->last().end;
    }
    EXPECT_EQ(history().last().what, QStringLiteral("retimed"));
}
