#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"
#include "core/study/people.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using namespace velmora;
using namespace velmora::testing_support;

// A 100-second recording: 20 buckets of five seconds.
static StudyFile hundredSeconds()
{
    StudyFile study = smallStudy();
    study.interviews[0].duration = 100;
    return study;
}

TEST_F(StudyModelTest, HearingMarksTheBucketsOfAStretchWithoutAStepOrAnEvent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        std::optional<double> duration;
        double from, to;
        std::optional<QByteArray> heard;
    } cases[] = {
        {"an empty stretch", 100, 10, 10, std::nullopt},
        {"a stretch from before the start", 100, -1, 10, std::nullopt},
        {"a stretch not a number", 100, nan, 10, std::nullopt},
        {"a stretch without a finite end", 100, 0, inf, std::nullopt},
        {"0 to 10 marks buckets 0 and 1", 100, 0, 10, QByteArray(1, '\x03')},
        {"7 to 12 marks buckets 1 and 2", 100, 7, 12, QByteArray(1, '\x06')},
        {"past the end stops at the last bucket", 100, 95, 1e9, QByteArray("\x00\x00\x08", 3)},
        {"wholly past the end marks nothing", 100, 100, 200, std::nullopt},
        {"unknown length: as played", std::nullopt, 40, 45, QByteArray("\x00\x01", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        study.interviews[0].duration = c.duration;
        open(study);
        model->heard(id(100), c.from, c.to, false);
        const std::optional<Listening> &listening = model->file().interviews[0].listening;
        ASSERT_EQ(listening.has_value(), c.heard.has_value());
        if (listening) {
            EXPECT_EQ(listening->heard, *c.heard);
            EXPECT_FALSE(listening->through);
        }
        EXPECT_TRUE(history().isEmpty());
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(StudyModelTest, HearingIsSavedButNeverUndone)
{
    open(hundredSeconds());
    model->heard(id(100), 0, 10, false);
    pass(StudyModel::saveDelay);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->interviews[0].listening, model->file().interviews[0].listening);

    model->setRole(id(100), QStringLiteral("Nurse"));
    model->heard(id(100), 10, 20, false);
    stack.undo();
    EXPECT_EQ(model->file().interviews[0].role, QString());
    EXPECT_EQ(model->file().interviews[0].listening->heard, QByteArray(1, '\x0f'));

    // Unknown interview: nothing.
    const StudyFile before = model->file();
    model->heard(id(999), 0, 50, true);
    EXPECT_EQ(model->file(), before);
}

TEST_F(StudyModelTest, NineTenthsHeardToTheEndMarksTheInterviewListenedThroughOnce)
{
    open(hundredSeconds());
    // Buckets 0 to 16: 17 of 20.
    model->heard(id(100), 0, 85, true);
    EXPECT_FALSE(model->file().interviews[0].listening->through);
    EXPECT_TRUE(history().isEmpty());

    // Heard to the end without reaching it: not yet.
    model->heard(id(100), 85, 90, false);
    EXPECT_FALSE(model->file().interviews[0].listening->through);

    // 18 of 20 and the end reached.
    model->heard(id(100), 99, 100, true);
    ASSERT_TRUE(model->file().interviews[0].listening->through);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].what, QStringLiteral("listenedThrough"));
    EXPECT_EQ(history()[0].who, QStringLiteral("researcher"));
    EXPECT_EQ(history()[0].interview, id(100));
    EXPECT_EQ(history()[0].codebookVersion, 3);
    EXPECT_EQ(stack.count(), 0);

    const Date through = *model->file().interviews[0].listening->through;
    model->heard(id(100), 0, 100, true);
    EXPECT_EQ(model->file().interviews[0].listening->through, through);
    EXPECT_EQ(history().size(), 1);
}

TEST_F(StudyModelTest, ARecordingOfUnknownOrNoLengthIsNeverListenedThrough)
{
    for (const std::optional<double> duration : {std::optional<double>(), std::optional<double>(0)}) {
        StudyFile study = smallStudy();
        study.interviews[0].duration = duration;
        open(study);
        model->heard(id(100), 0, 100, true);
        EXPECT_FALSE(model->file().interviews[0].listening.value_or(Listening{}).through);
        EXPECT_TRUE(history().isEmpty());
    }
}

// P1 with voices: turns 1 and 3 by "A", 2 by "B", 4 by "C".
static StudyFile voiced()
{
    StudyFile study = smallStudy();
    QList<Turn> &turns = study.interviews[0].transcript->turns;
    turns[0].voice = QStringLiteral("A");
    turns[1].voice = QStringLiteral("B");
    turns[2].voice = QStringLiteral("A");
    turns[3].voice = QStringLiteral("C");
    return study;
}

TEST_F(StudyModelTest, ThePeopleOfAnInterviewAreStoredOrDerivedFromItsVoices)
{
    StudyFile study = voiced();
    const QList<Person> stored{Person{QStringLiteral("P2"), SpeakerRole::participant, {QStringLiteral("Z")}}};
    study.interviews[1].people = stored;
    open(study);
    EXPECT_EQ(model->people(id(200)), stored);
    EXPECT_EQ(model->people(id(100)),
              People::make(*study.interviews[0].transcript, {QStringLiteral("A")}, QStringLiteral("P1")));
    EXPECT_EQ(model->people(id(100))->size(), 3);
    EXPECT_FALSE(model->people(id(999)));

    study.interviews[1].people.reset();
    open(study);
    // No voice anywhere.
    EXPECT_FALSE(model->people(id(200)));
}

TEST_F(StudyModelTest, MergingAVoiceIntoTheInterviewerDropsTheExcerptsLeftWithoutParticipantWords)
{
    StudyFile study = voiced();
    Excerpt inC = study.interviews[0].excerpts[1]; // turn 4, voice C
    Excerpt acrossBC = inC;
    acrossBC.id = id(5);
    acrossBC.turn = 2;
    acrossBC.endTurn = 4;
    study.interviews[0].excerpts = {study.interviews[0].excerpts[0], acrossBC, inC};
    open(study);

    QList<Person> persons = *model->people(id(100));
    const QString interviewer = persons[0].code;
    persons = People::merging(persons, persons[2].code, interviewer, QStringLiteral("P1"));
    model->setPeople(id(100), persons, QStringLiteral("Merge Voices"));

    const InterviewRecord &p1 = model->file().interviews[0];
    EXPECT_EQ(p1.people, persons);
    EXPECT_EQ(p1.transcript->turns[3].speaker, SpeakerRole::interviewer);
    ASSERT_EQ(p1.excerpts.size(), 2);
    EXPECT_EQ(p1.excerpts[0].id, id(1));
    EXPECT_EQ(p1.excerpts[1].id, id(5));
    EXPECT_EQ(history().last().what, QStringLiteral("speakers"));
    EXPECT_EQ(history().last().interview, id(100));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Merge Voices"));

    // No transcript: nothing changes.
    StudyFile untranscribed = smallStudy();
    untranscribed.interviews[1].transcript.reset();
    open(untranscribed);
    model->setPeople(id(200), persons, QStringLiteral("Change Speaker"));
    EXPECT_EQ(model->file(), untranscribed);
}
