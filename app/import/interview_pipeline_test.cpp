#include "app/import/interview_pipeline.h"

#include "app/import/speech_models.h"
#include "app/import/testing/fake_pipeline_engines.h"
#include "app/study/study_model.h"
#include "app/study/testing/scripted_models.h"
#include "app/study/testing/study_model_fixture.h"
#include "core/engines/testing/scripted_coding_model.h"
#include "core/language_models/provider_error.h"
#include "core/study/bookmark.h"
#include "core/transcripts/testing/fake_speech_engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gmock/gmock.h>

namespace velmora::testing_support {
namespace {

SpeechRun word(const QString &text, double start, double end)
{
    return SpeechRun{text, 0.9, SpeechRun::TimeRange{start, end}};
}

// Three utterances: a question, an answer, a question.
QList<QList<SpeechResult>> conversation()
{
    return {{SpeechResult{0, 2, {word(QStringLiteral("  Where"), 0, 1), word(QStringLiteral(" did you sleep? \n"), 1, 2)}, true}},
            {SpeechResult{3, 5, {word(QStringLiteral("In"), 3, 4), word(QStringLiteral(" the car."), 4, 5)}, true}},
            {SpeechResult{6, 8, {word(QStringLiteral("Why"), 6, 7), word(QStringLiteral(" there?"), 7, 8)}, true}}};
}

// The reply of a theme model for filing: the theme numbered `number`, and
// the fit it judges.
ModelReply filing(const ModelRequest &request, int number, const QString &fit = QStringLiteral("yes"))
{
    if (std::holds_alternative<AnswerShape::ThemeNumber>(request.shape.value))
        return ModelReply{ModelAnswer::themeNumber(number), LadderStep::structured, std::nullopt, std::nullopt};
    return ScriptedThemeModel::word(fit);
}

Excerpt passage(int n, int turn, ExcerptState state, bool confirmed = false, QString code = QStringLiteral("rest"))
{
    Excerpt e;
    e.id = id(n);
    e.turn = turn;
    e.code = std::move(code);
    e.quote = QStringLiteral("slept in the car");
    e.state = state;
    e.confirmed = confirmed;
    return e;
}

class PipelineTest : public StudyModelTest {
public:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        QSettings().clear();
        // Fresh fakes, also when a table's row starts over.
        speech = std::make_shared<FakeSpeechEngine>();
        diarization = std::make_shared<FakeDiarizationEngine>();
        models = QStringLiteral("/models");
        available = true;
        coder = std::make_shared<ScriptedCodingModel>();
        themes = std::make_shared<ScriptedThemeModel>([](const ModelRequest &r) { return filing(r, 1); });
        drafter = std::make_shared<FakeDrafter>();
        recording = dir.filePath(QStringLiteral("talk.wav"));
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();
        speech->utterances = conversation();
        speech->seconds = 8;
        diarization->spans = {{0, 2.5, QStringLiteral("S1")}, {2.5, 5.5, QStringLiteral("S2")},
                              {5.5, 8, QStringLiteral("S1")}};
        engines.speech = [this] { return speech; };
        engines.diarization = [this] { return diarization; };
        engines.speakerModels = [this] { return models; };
        engines.onDevice = [this] { return std::make_shared<SwitchedRuntime>(available); };
        engines.coder = [this](std::shared_ptr<const LanguageModelRuntime>) { return coder; };
        engines.themeModel = [this](const StudyFile &) { return themes; };
        engines.drafter = [this](const StudyFile &) { return drafter->drafter(); };
    }

    // The small study with one more interview: a recording waiting as P3.
    StudyFile withRecording(StudyFile study = smallStudy())
    {
        InterviewRecord r;
        r.id = id(500);
        r.code = QStringLiteral("P3");
        r.sourceName = QStringLiteral("talk.wav");
        r.sourceBookmark = Bookmark::make(recording);
        r.status = InterviewStatus::waiting();
        study.interviews.append(r);
        return study;
    }

    // Runs the step and waits for its end.
    bool process(const QUuid &interview)
    {
        bool done = false;
        std::make_shared<InterviewPipeline>(engines)->process(*model, interview, [&] { done = true; });
        return waitUntil([&] { return done; });
    }
    bool draft()
    {
        bool done = false;
        std::make_shared<InterviewPipeline>(engines)->draftThemesIfNeeded(*model, [&] { done = true; });
        return waitUntil([&] { return done; });
    }

    InterviewRecord p3() const { return *model->interview(id(500)); }
    QList<StudyEvent> events(QLatin1String what) const
    {
        QList<StudyEvent> found;
        for (const StudyEvent &e : history())
            if (e.what == what)
                found.append(e);
        return found;
    }

    QString recording;
    std::shared_ptr<FakeSpeechEngine> speech;
    std::shared_ptr<FakeDiarizationEngine> diarization;
    std::optional<QString> models;
    bool available = true;
    std::shared_ptr<ScriptedCodingModel> coder;
    std::shared_ptr<ScriptedThemeModel> themes;
    std::shared_ptr<FakeDrafter> drafter;
    PipelineEngines engines;
};

// --- Processing one interview ------------------------------------------------

TEST_F(PipelineTest, TwoVoicesMakeTurnsPeopleAndTheAskingVoiceTheInterviewer)
{
    open(withRecording());
    ASSERT_TRUE(process(id(500)));

    const InterviewRecord r = p3();
    EXPECT_EQ(r.status, InterviewStatus::ready());
    EXPECT_EQ(r.duration, 8);
    EXPECT_EQ(r.speakers, 2);
    ASSERT_TRUE(r.transcript);
    ASSERT_EQ(r.transcript->turns.size(), 3);
    EXPECT_EQ(r.transcript->turns[0].speaker, SpeakerRole::interviewer);
    EXPECT_EQ(r.transcript->turns[0].voice, QStringLiteral("S1"));
    EXPECT_EQ(r.transcript->turns[1].speaker, SpeakerRole::participant);
    EXPECT_EQ(r.transcript->question, model->file().question);
    ASSERT_TRUE(r.people);
    EXPECT_EQ(r.people->size(), 2);
    const QList<StudyEvent> transcribed = events(StudyEvent::What::transcribed);
    ASSERT_EQ(transcribed.size(), 1);
    EXPECT_EQ(transcribed[0].who, StudyEvent::Who::appleOnDevice);
    EXPECT_EQ(transcribed[0].interview, id(500));
    EXPECT_EQ(transcribed[0].count, 2);
    // The speech locale's use is remembered.
    EXPECT_TRUE(SpeechModels::lastUsed().contains(QStringLiteral("en-US")));
    // Saved at once, without waiting for the delayed save.
    settle();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->interviews.last().status, InterviewStatus::ready());
}

// Every way processing can fall short, and what the interview ends with.
TEST_F(PipelineTest, FailureTable)
{
    const QString unplayable = QStringLiteral(
        "P3 couldn't be transcribed. Check the file plays in a media player, or add a transcript you already have.");
    struct Row {
        const char *name;
        std::function<void(PipelineTest &, StudyFile &)> arrange;
        InterviewStatus status;
        std::function<void(PipelineTest &)> check;
    };
    const QList<Row> rows = {
        {"no bookmark", [](PipelineTest &, StudyFile &s) { s.interviews.last().sourceBookmark.reset(); },
         InterviewStatus::couldNotTranscribe(QStringLiteral("The recording can't be found.")), {}},
        {"bookmark cannot be resolved",
         [](PipelineTest &t, StudyFile &) { QFile::remove(t.recording); },
         InterviewStatus::couldNotTranscribe(QStringLiteral("P3's recording has moved. Add it again from its new place.")),
         {}},
        {"language without speech support", [](PipelineTest &, StudyFile &s) { s.language = QStringLiteral("de"); },
         InterviewStatus::couldNotTranscribe(
             QStringLiteral("This computer can't transcribe German yet. Add a transcript you already have, or choose "
                            "another language for the study.")),
         [](PipelineTest &) { EXPECT_TRUE(SpeechModels::lastUsed().isEmpty()); }},
        {"recording cannot be decoded", [](PipelineTest &t, StudyFile &) { t.speech->failingPath = t.recording; },
         InterviewStatus::couldNotTranscribe(unplayable), {}},
        {"recogniser fails", [](PipelineTest &t, StudyFile &) { t.speech->failingUtterance = 1; },
         InterviewStatus::couldNotTranscribe(unplayable), {}},
        {"no model folder", [](PipelineTest &t, StudyFile &) { t.models.reset(); }, InterviewStatus::ready(),
         [](PipelineTest &t) {
             const InterviewRecord r = t.p3();
             ASSERT_TRUE(r.transcript);
             ASSERT_EQ(r.transcript->turns.size(), 3);
             for (const Turn &turn : r.transcript->turns) {
                 EXPECT_EQ(turn.speaker, SpeakerRole::participant);
                 EXPECT_FALSE(turn.voice);
             }
             // Trimming keeps the line break and what follows it.
             EXPECT_EQ(r.transcript->turns[0].text, QStringLiteral("Where did you sleep? \n"));
             EXPECT_EQ(r.transcript->turns[1].start, 3);
             EXPECT_EQ(r.speakers, 1);
             EXPECT_FALSE(r.people);
             EXPECT_EQ(t.events(StudyEvent::What::transcribed).value(0).count, 0);
         }},
        {"speaker detection fails", [](PipelineTest &t, StudyFile &) { t.diarization->fails = true; },
         InterviewStatus::ready(),
         [](PipelineTest &t) {
             EXPECT_EQ(t.p3().speakers, 1);
             EXPECT_FALSE(t.p3().people);
         }},
        {"one voice", [](PipelineTest &t, StudyFile &) { t.diarization->spans = {{0, 8, QStringLiteral("S1")}}; },
         InterviewStatus::ready(),
         [](PipelineTest &t) {
             const InterviewRecord r = t.p3();
             for (const Turn &turn : r.transcript->turns) {
                 EXPECT_EQ(turn.speaker, SpeakerRole::participant);
                 EXPECT_EQ(turn.voice, QStringLiteral("S1"));
             }
             EXPECT_EQ(t.p3().speakers, 1);
             EXPECT_EQ(t.events(StudyEvent::What::transcribed).value(0).count, 1);
         }},
        {"on-device model not available", [](PipelineTest &t, StudyFile &) { t.available = false; },
         InterviewStatus::ready(),
         [](PipelineTest &t) {
             EXPECT_TRUE(t.coder->coded.isEmpty());
             EXPECT_TRUE(t.p3().excerpts.isEmpty());
             EXPECT_TRUE(t.events(StudyEvent::What::suggested).isEmpty());
         }},
        {"filing fails",
         [](PipelineTest &t, StudyFile &) {
             t.coder->replies = [](const QString &) {
                 return ChunkReply{{ProposedCode{QStringLiteral("car"), QStringLiteral("the car"), 2}},
                                   LadderStep::structured, std::nullopt};
             };
             t.themes = std::make_shared<ScriptedThemeModel>(
                 [](const ModelRequest &) -> ModelReply { throw ProviderError::unavailable(); });
         },
         InterviewStatus::ready(),
         [](PipelineTest &t) {
             ASSERT_EQ(t.p3().excerpts.size(), 1);
             EXPECT_EQ(t.p3().excerpts[0].state, ExcerptState::suggested);
             EXPECT_FALSE(t.p3().excerpts[0].themeID);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        StudyFile study = withRecording();
        row.arrange(*this, study);
        open(study);
        ASSERT_TRUE(process(id(500)));
        EXPECT_EQ(p3().status, row.status);
        // Nothing already in the study is lost.
        EXPECT_EQ(model->file().interviews.first(), study.interviews.first());
        EXPECT_EQ(model->file().codebook, study.codebook);
        if (row.check)
            row.check(*this);
    }
}

// An imported transcript of nine turns: the model declines the stretch 4 to
// 9 in one run and finds a passage in turn 5 in the other.
TEST_F(PipelineTest, DeclinedStretchesGetWholeTurnPassagesOnlyForUncoveredParticipantTurns)
{
    StudyFile study = smallStudy();
    study.codebook.themes.clear();
    InterviewRecord r;
    r.id = id(500);
    r.code = QStringLiteral("P3");
    r.status = InterviewStatus::suggesting(0);
    Transcript t{QStringLiteral("en"), QStringLiteral("old question"), {}};
    for (int n = 1; n <= 9; ++n)
        t.turns.append(Turn{n, n == 4 ? SpeakerRole::interviewer : SpeakerRole::participant,
                            n <= 3 ? QStringLiteral("early words %1").arg(n) : QStringLiteral("later words %1").arg(n),
                            std::nullopt, std::nullopt, std::nullopt});
    r.transcript = t;
    study.interviews.append(r);
    open(study);
    // Turns 1 to 3 fill one chunk, turns 4 to 9 the next.
    coder->counts = [](const QString &text) { return text.contains(QStringLiteral("early")) ? 290 : 100; };
    int laterCalls = 0;
    coder->replies = [&laterCalls](const QString &chunk) {
        if (!chunk.contains(QStringLiteral("later")))
            return ChunkReply{{}, LadderStep::structured, std::nullopt};
        if (laterCalls++ == 0)
            return ChunkReply{{}, LadderStep::declined, QStringLiteral("declined")};
        return ChunkReply{{ProposedCode{QStringLiteral("words"), QStringLiteral("later words 5"), 5}},
                          LadderStep::structured, std::nullopt};
    };
    ASSERT_TRUE(process(id(500)));

    const QList<Excerpt> excerpts = p3().excerpts;
    ASSERT_EQ(excerpts.size(), 5);
    // Without themes the suggestion stays a suggestion, as the engine gave it.
    EXPECT_EQ(excerpts[0].turn, 5);
    EXPECT_EQ(excerpts[0].state, ExcerptState::suggested);
    EXPECT_FALSE(excerpts[0].declined.value_or(false));
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(excerpts[i].turn, 5 + i);
        EXPECT_EQ(excerpts[i].quote, QStringLiteral("later words %1").arg(5 + i));
        EXPECT_EQ(excerpts[i].state, ExcerptState::notFiled);
        EXPECT_EQ(excerpts[i].declined, true);
        EXPECT_EQ(excerpts[i].code, QString());
        EXPECT_FALSE(excerpts[i].at);
    }
    // The study's current question is asked, not the transcript's.
    ASSERT_FALSE(coder->coded.isEmpty());
    EXPECT_TRUE(coder->coded[0].instructions.contains(model->file().question));
    EXPECT_EQ(p3().transcript->question, QStringLiteral("old question"));
    EXPECT_EQ(events(StudyEvent::What::suggested).value(0).count, 1);
    // No theme asked about: there were none to file under.
    EXPECT_EQ(themes->asked(), 0);
}

TEST_F(PipelineTest, HeldSuggestionsWaitOutsideTheExcerpts)
{
    QSettings().setValue(QStringLiteral("suggestAfterReading"), true);
    open(withRecording());
    coder->replies = [](const QString &) {
        return ChunkReply{{ProposedCode{QStringLiteral("car"), QStringLiteral("the car"), 2}}, LadderStep::structured,
                          std::nullopt};
    };
    ASSERT_TRUE(process(id(500)));
    EXPECT_EQ(p3().status, InterviewStatus::ready());
    EXPECT_TRUE(p3().excerpts.isEmpty());
    ASSERT_TRUE(p3().heldSuggestions);
    ASSERT_EQ(p3().heldSuggestions->size(), 1);
    EXPECT_EQ(p3().heldSuggestions->at(0).themeID, QStringLiteral("T-ACCESS"));
}

TEST_F(PipelineTest, AThemeMergedAwayWhileFilingTakesItsPassagesWithIt)
{
    open(withRecording());
    coder->replies = [](const QString &) {
        return ChunkReply{{ProposedCode{QStringLiteral("car"), QStringLiteral("the car"), 2}}, LadderStep::structured,
                          std::nullopt};
    };
    themes = std::make_shared<ScriptedThemeModel>([](const ModelRequest &r) { return filing(r, 2); }, true);
    bool done = false;
    std::make_shared<InterviewPipeline>(engines)->process(*model, id(500), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return themes->asked() > 0; }));
    model->merge(QStringLiteral("T-COST"), QStringLiteral("T-ACCESS"));
    themes->release(10);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    ASSERT_EQ(p3().excerpts.size(), 1);
    EXPECT_FALSE(p3().excerpts[0].themeID);
    EXPECT_EQ(p3().excerpts[0].state, ExcerptState::notFiled);
    // The researcher's merge stands.
    EXPECT_FALSE(model->file().codebook.theme(QStringLiteral("T-COST")));
}

TEST_F(PipelineTest, AnInterviewRemovedDuringTranscriptionIsNotWrittenBack)
{
    open(withRecording());
    bool done = false;
    std::make_shared<InterviewPipeline>(engines)->process(*model, id(500), [&] { done = true; });
    model->removeInterview(id(500));
    ASSERT_TRUE(waitUntil([&] { return done; }));

    EXPECT_FALSE(model->interview(id(500)));
    EXPECT_EQ(model->file().interviews.size(), 2);
    ASSERT_EQ(events(StudyEvent::What::transcribed).size(), 1);
    EXPECT_EQ(events(StudyEvent::What::transcribed)[0].interview, id(500));
    EXPECT_TRUE(coder->coded.isEmpty());
}

// --- Drafting themes ---------------------------------------------------------

// A study without themes whose one interview holds the given passages.
StudyFile withPassages(const QList<Excerpt> &excerpts)
{
    StudyFile study = smallStudy();
    study.codebook.themes.clear();
    study.interviews.removeLast();
    study.interviews[0].excerpts = excerpts;
    return study;
}

QList<Excerpt> openPassages(int count, int from = 1)
{
    QList<Excerpt> found;
    for (int n = from; n < from + count; ++n)
        found.append(passage(n, 2, ExcerptState::suggested));
    return found;
}

TEST_F(PipelineTest, DraftingGates)
{
    Excerpt declined = passage(90, 4, ExcerptState::notFiled, false, QString());
    declined.declined = true;
    struct Row {
        const char *name;
        QList<Excerpt> excerpts;
        bool themes;
        bool available;
        std::optional<int> grouping;
    };
    QList<Excerpt> confirmed = openPassages(6);
    for (int n = 1; n <= 4; ++n)
        confirmed.append(passage(20 + n, 2, ExcerptState::kept, true));
    const QList<Row> rows = {
        {"five open", openPassages(5), false, true, std::nullopt},
        {"six open", openPassages(6), false, true, 6},
        {"codebook with themes", openPassages(8), true, true, std::nullopt},
        {"model not available", openPassages(8), false, false, std::nullopt},
        {"confirmed ones counted, not opened", confirmed, false, true, 10},
        {"declined passages are not candidates", openPassages(5) + QList<Excerpt>{declined}, false, true,
         std::nullopt},
        {"a not-filed passage with a code is one",
         openPassages(5) + QList<Excerpt>{passage(91, 4, ExcerptState::notFiled)}, false, true, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        available = row.available;
        StudyFile study = withPassages(row.excerpts);
        if (row.themes)
            study.codebook = smallStudy().codebook;
        open(study);
        QStringList statuses;
        QObject::connect(model.get(), &StudyModel::statusChanged,
                         [&] { statuses.append(model->status().value_or(QStringLiteral("(none)"))); });
        ASSERT_TRUE(draft());
        EXPECT_EQ(drafter->calls(), row.grouping ? 1 : 0);
        if (row.grouping) {
            EXPECT_EQ(statuses, (QStringList{QStringLiteral("Grouping %1 excerpts into themes").arg(*row.grouping),
                                             QStringLiteral("(none)")}));
            EXPECT_EQ(drafter->given().size(), *row.grouping);
        } else {
            EXPECT_TRUE(statuses.isEmpty());
        }
        // The drafter gave nothing: nothing changes.
        EXPECT_EQ(model->file().codebook, study.codebook);
        EXPECT_TRUE(events(StudyEvent::What::themesDrafted).isEmpty());
    }
}

TEST_F(PipelineTest, ThreeDraftsAreOneVersionStepAndOneEvent)
{
    QList<Excerpt> excerpts = openPassages(7);
    excerpts[3].state = ExcerptState::notFiled;  // a code makes it a candidate
    excerpts[4].confirmed = true;
    excerpts[5].themeID = QStringLiteral("T-GONE");
    open(withPassages(excerpts));
    drafter->drafts = {DraftTheme{QStringLiteral("Sleeping rough"), QStringLiteral("Where rest is found"), {id(1), id(2), id(4)}},
                      DraftTheme{QStringLiteral("Cars"), QStringLiteral("The car as a room"), {id(2), id(3)}},
                      DraftTheme{QStringLiteral("Held"), QStringLiteral("Already decided"), {id(5), id(6)}}};
    const qint64 version = model->file().codebook.version;
    ASSERT_TRUE(draft());

    const Codebook codebook = model->file().codebook;
    EXPECT_EQ(codebook.version, version + 1);
    ASSERT_EQ(codebook.themes.size(), 3);
    const QRegularExpression form(QStringLiteral("^T[0-9A-F]{8}$"));
    for (const Theme &theme : codebook.themes)
        EXPECT_TRUE(form.match(theme.id).hasMatch()) << theme.id.toStdString();
    EXPECT_EQ(codebook.themes[0].name, QStringLiteral("Sleeping rough"));
    EXPECT_EQ(codebook.themes[0].definition, QStringLiteral("Where rest is found"));
    const QList<Excerpt> after = model->file().interviews[0].excerpts;
    EXPECT_EQ(after[0].themeID, codebook.themes[0].id);
    // Listed twice: the first draft has it.
    EXPECT_EQ(after[1].themeID, codebook.themes[0].id);
    EXPECT_EQ(after[2].themeID, codebook.themes[1].id);
    EXPECT_EQ(after[3].state, ExcerptState::suggested);
    // Confirmed or already filed passages are left alone.
    EXPECT_FALSE(after[4].themeID);
    EXPECT_EQ(after[5].themeID, QStringLiteral("T-GONE"));
    EXPECT_EQ(after[0].codebookVersion, excerpts[0].codebookVersion);

    const QList<StudyEvent> drafted = events(StudyEvent::What::themesDrafted);
    ASSERT_EQ(drafted.size(), 1);
    EXPECT_EQ(drafted[0].count, 3);
    EXPECT_EQ(drafted[0].who, QStringLiteral("thisMac"));
    EXPECT_EQ(drafted[0].codebookVersion, version + 1);
    EXPECT_FALSE(drafted[0].interview);
    EXPECT_FALSE(model->status());
}

TEST_F(PipelineTest, DraftsAreDroppedWhenTheResearcherAddsAThemeMeanwhile)
{
    open(withPassages(openPassages(6)));
    drafter->drafts = {DraftTheme{QStringLiteral("Cars"), QString(), {id(1)}}};
    drafter->gated = true;
    bool done = false;
    std::make_shared<InterviewPipeline>(engines)->draftThemesIfNeeded(*model, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return drafter->calls() > 0; }));
    const QString mine = model->addTheme(QStringLiteral("Mine"), QString());
    drafter->release();
    ASSERT_TRUE(waitUntil([&] { return done; }));

    ASSERT_EQ(model->file().codebook.themes.size(), 1);
    EXPECT_EQ(model->file().codebook.themes[0].id, mine);
    EXPECT_FALSE(model->file().interviews[0].excerpts[0].themeID);
    EXPECT_TRUE(events(StudyEvent::What::themesDrafted).isEmpty());
    EXPECT_FALSE(model->status());
}

TEST_F(PipelineTest, AFailingDrafterDraftsNothing)
{
    open(withPassages(openPassages(6)));
    drafter->fails = true;
    ASSERT_TRUE(draft());
    EXPECT_TRUE(model->file().codebook.themes.isEmpty());
    EXPECT_TRUE(events(StudyEvent::What::themesDrafted).isEmpty());
    EXPECT_FALSE(model->status());
}

// --- Releasing held suggestions ----------------------------------------------

class ReleaseTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        ProcessingSteps::install(std::make_shared<InterviewPipeline>(engines));
    }
    void TearDown() override
    {
        ProcessingSteps::install(nullptr);
        PipelineTest::TearDown();
    }
    // P1 holds two suggestions back: one declined, one not.
    StudyFile holding(StudyFile study = smallStudy())
    {
        Excerpt declined = passage(50, 2, ExcerptState::notFiled, false, QString());
        declined.declined = true;
        declined.quote = QStringLiteral("I slept");
        Excerpt offered = passage(51, 4, ExcerptState::suggested);
        offered.themeID = QStringLiteral("T-COST");
        study.interviews[0].heldSuggestions = QList<Excerpt>{declined, offered};
        return study;
    }
    std::optional<Excerpt> excerpt(int n) const
    {
        for (const Excerpt &e : model->file().interviews[0].excerpts)
            if (e.id == id(n))
                return e;
        return std::nullopt;
    }
};

TEST_F(ReleaseTest, ReleasedSuggestionsAreFiledAfreshAndUndoPutsThemBack)
{
    // "slept in the car" is confirmed in turn 2 and overlaps nothing of "I slept".
    open(holding());
    const StudyFile before = model->file();
    // Sorted under Cost, judged a poor fit.
    themes = std::make_shared<ScriptedThemeModel>(
        [](const ModelRequest &r) { return filing(r, 2, QStringLiteral("no")); });
    model->releaseSuggestions(id(100));

    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Show Suggestions"));
    EXPECT_FALSE(model->file().interviews[0].heldSuggestions);
    ASSERT_TRUE(excerpt(50));
    EXPECT_EQ(history().last().who, StudyEvent::Who::researcher);
    EXPECT_EQ(history().last().what, StudyEvent::What::other);
    ASSERT_TRUE(waitUntil([&] { return themes->asked() >= 4; }));
    ASSERT_TRUE(waitUntil([&] { return excerpt(51)->state == ExcerptState::worthALook; }));
    EXPECT_EQ(excerpt(50)->themeID, QStringLiteral("T-COST"));
    EXPECT_EQ(excerpt(51)->codebookVersion, 3);
    // Kept by turn order.
    const QList<Excerpt> excerpts = model->file().interviews[0].excerpts;
    EXPECT_TRUE(std::is_sorted(excerpts.cbegin(), excerpts.cend(),
                               [](const Excerpt &a, const Excerpt &b) { return a.turn < b.turn; }));
    settle();
    EXPECT_EQ(onDisk()->interviews[0].excerpts, excerpts);

    stack.undo();
    EXPECT_EQ(model->file().interviews, before.interviews);
}

TEST_F(ReleaseTest, ThemesChangedWhileFilingWinOverTheEngine)
{
    open(holding());
    themes = std::make_shared<ScriptedThemeModel>([](const ModelRequest &r) { return filing(r, 2); }, true);
    model->releaseSuggestions(id(100));
    ASSERT_TRUE(waitUntil([&] { return themes->asked() > 0; }));
    model->keep(id(50));
    model->merge(QStringLiteral("T-COST"), QStringLiteral("T-ACCESS"));
    const Excerpt kept = *excerpt(50);
    themes->release(10);
    ASSERT_TRUE(waitUntil([&] { return !excerpt(51)->themeID || *excerpt(51)->themeID != QStringLiteral("T-ACCESS"); }));
    ASSERT_TRUE(waitUntil([&] { return excerpt(51)->state == ExcerptState::notFiled; }));
    EXPECT_FALSE(excerpt(51)->themeID);
    EXPECT_EQ(*excerpt(50), kept);
}

TEST_F(ReleaseTest, WithoutThemesTheHeldFilingStaysAndDraftingRuns)
{
    StudyFile study = holding(withPassages(openPassages(5)));
    study.interviews[0].heldSuggestions->last().themeID.reset();
    open(study);
    model->releaseSuggestions(id(100));
    ASSERT_TRUE(waitUntil([&] { return drafter->calls() == 1; }));
    EXPECT_EQ(drafter->given().size(), 6);  // five open and the offered one
    EXPECT_EQ(excerpt(50)->state, ExcerptState::notFiled);
    EXPECT_EQ(excerpt(51)->state, ExcerptState::suggested);
    EXPECT_EQ(themes->asked(), 0);
}

TEST_F(ReleaseTest, NothingHeldOrEverythingOverlappingStartsNoFiling)
{
    open(smallStudy());
    model->releaseSuggestions(id(100));
    model->releaseSuggestions(id(999));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(history().isEmpty());

    // The one held suggestion lies inside the confirmed excerpt of P2's turn 2.
    StudyFile study = smallStudy();
    study.interviews[1].heldSuggestions = QList<Excerpt>{passage(52, 2, ExcerptState::suggested)};
    open(study);
    model->releaseSuggestions(id(200));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_FALSE(model->file().interviews[1].heldSuggestions);
    QCoreApplication::processEvents();
    EXPECT_EQ(themes->asked(), 0);
    EXPECT_EQ(drafter->calls(), 0);
}

// --- Swapping speakers -------------------------------------------------------

TEST_F(PipelineTest, SwappingTwiceRestoresTheSpeakersButNotTheRemovedExcerpts)
{
    StudyFile study = smallStudy();
    // A passage that names no turn stays whatever happens.
    study.interviews[0].excerpts.append(passage(60, 40, ExcerptState::suggested));
    open(study);
    const Transcript original = *model->file().interviews[0].transcript;
    model->swapSpeakers(id(100));
    const Transcript swapped = *model->file().interviews[0].transcript;
    for (int i = 0; i < original.turns.size(); ++i)
        EXPECT_NE(swapped.turns[i].speaker, original.turns[i].speaker);
    // Turns 2 and 4 were the participant's: their excerpts go.
    ASSERT_EQ(model->file().interviews[0].excerpts.size(), 1);
    EXPECT_EQ(model->file().interviews[0].excerpts[0].id, id(60));
    EXPECT_EQ(model->file().interviews[1], study.interviews[1]);
    EXPECT_EQ(stack.text(0), QStringLiteral("Swap Speakers"));

    model->swapSpeakers(id(100));
    EXPECT_EQ(*model->file().interviews[0].transcript, original);
    EXPECT_EQ(model->file().interviews[0].excerpts.size(), 1);
    EXPECT_EQ(stack.count(), 2);
}

TEST_F(PipelineTest, SwappingWithoutTurnsOrTranscriptRecordsNothing)
{
    StudyFile study = smallStudy();
    study.interviews[0].transcript->turns.clear();
    study.interviews[1].transcript.reset();
    open(study);
    model->swapSpeakers(id(100));
    model->swapSpeakers(id(200));
    model->swapSpeakers(id(999));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(model->file(), study);
}

} // namespace
} // namespace velmora::testing_support
