#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

// Turn numbers are 64-bit: a transcript joined from long recordings, or
// written by another program, may number its turns past 2^32. Here P1 holds
// a participant's turn 5 and, far above it, an interviewer's turn and a
// participant's turn whose numbers agree with 5 in their low 32 bits.
static constexpr qint64 far = (qint64(1) << 32) + 5;

static StudyFile farTurns()
{
    StudyFile study = smallStudy();
    Transcript &t = *study.interviews[0].transcript;
    t.turns = {Turn{5, SpeakerRole::participant, QStringLiteral("Five."), 10.0, std::nullopt, std::nullopt},
               Turn{far, SpeakerRole::interviewer, QStringLiteral("And then?"), 20.0, std::nullopt, std::nullopt},
               Turn{far + 1, SpeakerRole::participant, QStringLiteral("I slept in the car."), 30.0, std::nullopt,
                    std::nullopt}};
    Excerpt &e = study.interviews[0].excerpts[0];
    e.turn = far;
    e.at = 4;
    e.endTurn = far + 1;
    e.quote = QStringLiteral("then?\nI");
    study.interviews[0].excerpts.removeLast();
    return study;
}

TEST_F(StudyModelTest, MovingAnEdgeIntoTheInterviewerOfAFarTurnIsRefused)
{
    const StudyFile study = farTurns();
    open(study);
    // The end backward leaves only the interviewer's "then?".
    model->moveEnd(id(1), false, false);
    EXPECT_EQ(model->file(), study);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(StudyModelTest, NamingPeopleDropsAPassageLeftInAFarInterviewerTurn)
{
    StudyFile study = farTurns();
    Excerpt &e = study.interviews[0].excerpts[0];
    e.endTurn.reset();
    e.quote = QStringLiteral("then?");
    open(study);
    model->setPeople(id(100), {}, QStringLiteral("Change Speaker"));
    EXPECT_TRUE(model->file().interviews[0].excerpts.isEmpty());
}

TEST_F(StudyModelTest, CorrectingAFarTurnRewritesThatTurn)
{
    open(farTurns());
    model->correctTurn(id(100), far, QStringLiteral("And after that?"), QStringLiteral("Correct Transcript"));
    const Transcript &t = *model->file().interviews[0].transcript;
    EXPECT_EQ(t.turn(5)->text, QStringLiteral("Five."));
    EXPECT_EQ(t.turn(far)->text, QStringLiteral("And after that?"));
    EXPECT_EQ(history().last().turn, far);
}
