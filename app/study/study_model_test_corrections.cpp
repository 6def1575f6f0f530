#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

// The small study's P1 reads, as one flat text:
//   1 "And then?"  2 "I slept in the car, mostly."  3 "And then?"  4 "I slept in the car, mostly."
// and its excerpt 1 is "slept in the car" at 2 in turn 2.

static Excerpt passage(int n, int turn, int at, const QString &quote, std::optional<int> endTurn = std::nullopt)
{
    Excerpt e;
    e.id = id(n);
    e.turn = turn;
    e.quote = quote;
    e.state = ExcerptState::kept;
    e.confirmed = true;
    e.at = at;
    e.endTurn = endTurn;
    return e;
}

TEST_F(StudyModelTest, MovingAnEdgeGoesOneWordAndRecordsTheAdjustment)
{
    const struct {
        const char *name;
        bool start, forward;
        QString quote;
        int at;
    } cases[] = {
        {"start forward", true, true, QStringLiteral("in the car"), 8},
        {"start backward", true, false, QStringLiteral("I slept in the car"), 0},
        {"end backward", false, false, QStringLiteral("slept in the"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        stack.clear();
        model->moveEnd(id(1), c.start, c.forward);
        const Excerpt &moved = model->file().interviews[0].excerpts[0];
        EXPECT_EQ(moved.quote, c.quote);
        EXPECT_EQ(moved.at, c.at);
        EXPECT_EQ(moved.turn, 2);
        EXPECT_EQ(moved.state, ExcerptState::suggested);
        EXPECT_EQ(moved.themeID, QStringLiteral("T-ACCESS"));
        ASSERT_EQ(history().size(), 1);
        EXPECT_EQ(history()[0].what, QStringLiteral("adjusted"));
        EXPECT_EQ(history()[0].interview, id(100));
        EXPECT_EQ(history()[0].excerpts, QList<QUuid>{id(1)});
        EXPECT_EQ(stack.undoText(), QStringLiteral("Adjust Passage"));
    }
}

TEST_F(StudyModelTest, MovesTheLayoutRefusesOrThatLeaveOnlyTheInterviewerChangeNothing)
{
    StudyFile study = smallStudy();
    // One word: its start cannot pass its end.
    study.interviews[0].excerpts[0] = passage(1, 2, 2, QStringLiteral("slept"));
    // From the interviewer's "then?" into the participant's "I".
    study.interviews[0].excerpts[1] = passage(2, 1, 4, QStringLiteral("then?\nI"), 2);
    const struct {
        const char *name;
        int excerpt;
        bool start, forward;
    } cases[] = {
        {"start forward past the end", 1, true, true},
        {"end backward past the start", 1, false, false},
        {"end backward out of the participant's words", 2, false, false},
        {"an unknown excerpt", 99, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        open(study);
        model->moveEnd(id(c.excerpt), c.start, c.forward);
        EXPECT_EQ(model->file(), study);
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(StudyModelTest, AMovedExcerptTakesItsPlaceInTurnOrder)
{
    StudyFile study = smallStudy();
    // Stored out of turn order: the move puts the interview's excerpts in order.
    study.interviews[0].excerpts = {passage(5, 4, 0, QStringLiteral("I")), passage(6, 2, 2, QStringLiteral("slept")),
                                    passage(7, 2, 8, QStringLiteral("in"))};
    open(study);
    model->moveEnd(id(5), true, false);
    const QList<Excerpt> &excerpts = model->file().interviews[0].excerpts;
    ASSERT_EQ(excerpts.size(), 3);
    EXPECT_EQ(excerpts[0].id, id(6));
    EXPECT_EQ(excerpts[1].id, id(7));
    EXPECT_EQ(excerpts[2].id, id(5));
    EXPECT_EQ(excerpts[2].turn, 3);
    EXPECT_EQ(excerpts[2].endTurn, 4);
    EXPECT_EQ(excerpts[2].quote, QStringLiteral("then?\nI"));
}

TEST_F(StudyModelTest, CorrectingATurnRecordsTheWordsChangedAndThePassagesItRewords)
{
    const struct {
        const char *name;
        QUuid interview;
        int turn;
        QString text;
        bool recorded;
        QList<QUuid> changed;
    } cases[] = {
        {"the same text", id(100), 2, QStringLiteral("I slept in the car, mostly."), false, {}},
        {"a turn that does not exist", id(100), 9, QStringLiteral("Hello."), false, {}},
        {"an unknown interview", id(999), 2, QStringLiteral("Hello."), false, {}},
        {"outside every passage", id(100), 2, QStringLiteral("I slept in the car, mainly."), true, {}},
        {"inside a passage", id(100), 2, QStringLiteral("I slept in the van, mostly."), true, {id(1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        open();
        model->correctTurn(c.interview, c.turn, c.text, QStringLiteral("Correct Transcript"));
        if (!c.recorded) {
            EXPECT_EQ(model->file(), smallStudy());
            EXPECT_EQ(stack.count(), 0);
            continue;
        }
        EXPECT_EQ(model->file().interviews[0].transcript->turn(c.turn)->text, c.text);
        ASSERT_EQ(history().size(), 1);
        const StudyEvent &event = history()[0];
        EXPECT_EQ(event.what, QStringLiteral("turnEdited"));
        EXPECT_EQ(event.interview, c.interview);
        EXPECT_EQ(event.turn, c.turn);
        EXPECT_EQ(event.count, 1);
        EXPECT_EQ(event.excerpts, c.changed.isEmpty() ? std::nullopt : std::optional(c.changed));
        EXPECT_EQ(event.name, QStringLiteral("Correct Transcript"));
        EXPECT_EQ(stack.undoText(), QStringLiteral("Correct Transcript"));
    }
}

TEST_F(StudyModelTest, ARewordedPassageKeepsItsFirstWordingUntilTheNewWordsAreKept)
{
    open();
    // Excerpt 3 of P2 is kept and confirmed.
    model->correctTurn(id(200), 2, QStringLiteral("I slept in the van, mostly."), QStringLiteral("Correct Transcript"));
    const auto excerpt = [this] { return model->file().interviews[1].excerpts[0]; };
    EXPECT_EQ(excerpt().quote, QStringLiteral("slept in the van"));
    EXPECT_EQ(excerpt().before, QStringLiteral("slept in the car"));
    EXPECT_EQ(excerpt().state, ExcerptState::worthALook);

    model->correctTurn(id(200), 2, QStringLiteral("I slept in the bus, mostly."), QStringLiteral("Replace with bus"));
    EXPECT_EQ(excerpt().quote, QStringLiteral("slept in the bus"));
    EXPECT_EQ(excerpt().before, QStringLiteral("slept in the car"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Replace with bus"));

    model->keepNewWords(id(3));
    EXPECT_FALSE(excerpt().before);
    EXPECT_EQ(excerpt().state, ExcerptState::kept);
    EXPECT_EQ(history().last().what, QStringLiteral("keptAsFiled"));
    EXPECT_EQ(history().last().excerpts, QList<QUuid>{id(3)});
    EXPECT_EQ(stack.undoText(), QStringLiteral("Keep New Words"));

    // Nothing left to keep: no step.
    const int steps = stack.count();
    model->keepNewWords(id(3));
    EXPECT_EQ(stack.count(), steps);
}

TEST_F(StudyModelTest, KeepingNewWordsKeepsOnlyAConfirmedExcerpt)
{
    StudyFile study = smallStudy();
    study.interviews[0].excerpts[1].before = QStringLiteral("slept in a car");
    open(study);
    model->keepNewWords(id(2));
    const Excerpt &e = model->file().interviews[0].excerpts[1];
    EXPECT_FALSE(e.before);
    EXPECT_EQ(e.state, ExcerptState::worthALook);
    EXPECT_EQ(stack.count(), 1);
    // Unconfirmed and without an earlier wording: nothing to do.
    model->keepNewWords(id(1));
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(StudyModelTest, HeldSuggestionsArePlacedAnewByTheSameCorrection)
{
    StudyFile study = smallStudy();
    Excerpt held = passage(8, 2, 20, QStringLiteral("mostly"));
    held.state = ExcerptState::suggested;
    held.confirmed = false;
    study.interviews[0].heldSuggestions = QList<Excerpt>{held};
    open(study);
    model->correctTurn(id(100), 2, QStringLiteral("I slept in my car, mostly."), QStringLiteral("Correct Transcript"));
    const InterviewRecord &p1 = model->file().interviews[0];
    ASSERT_TRUE(p1.heldSuggestions);
    EXPECT_EQ(p1.heldSuggestions->first().at, 19);
    EXPECT_EQ(p1.heldSuggestions->first().quote, QStringLiteral("mostly"));
    EXPECT_EQ(p1.excerpts[0].quote, QStringLiteral("slept in my car"));
    // Only the excerpts' changes are the event's.
    EXPECT_EQ(history().last().excerpts, QList<QUuid>{id(1)});
}

TEST_F(StudyModelTest, NamesAndTermsAreTrimmedOfSpacesButNotOfLineBreaks)
{
    const struct {
        const char *name;
        QStringList terms;
        std::optional<QStringList> stored;
    } cases[] = {
        {"trimmed, order and duplicates kept",
         {QStringLiteral(" Lopez\t"), QStringLiteral("\u3000Maria\u00A0"), QStringLiteral("Lopez")},
         QStringList{QStringLiteral("Lopez"), QStringLiteral("Maria"), QStringLiteral("Lopez")}},
        {"line breaks stay", {QStringLiteral(" \nA&E\n ")}, QStringList{QStringLiteral("\nA&E\n")}},
        {"only blank entries", {QStringLiteral(" "), QString(), QStringLiteral("\t\u2003")}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        StudyFile study = smallStudy();
        study.glossary = QStringList{QStringLiteral("old")};
        open(study);
        model->setGlossary(c.terms);
        EXPECT_EQ(model->file().glossary, c.stored);
        EXPECT_EQ(history().last().what, QStringLiteral("other"));
        EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Names and Terms"));
    }
}

TEST_F(StudyModelTest, WordingSuggestionsOfferTermsThenNumbersInTheStudysStyle)
{
    StudyFile study = smallStudy();
    study.interviews[0].transcript->turns[1].text = QStringLiteral("I told Lopes about 12 nights.");
    const WordingSuggestion lopez{2, 7, 5, QStringLiteral("Lopes"), QStringLiteral("Lopez")};
    const struct {
        const char *name;
        std::optional<QStringList> glossary;
        std::optional<NumberStyle> numbers;
        QList<QString> replacements;
    } cases[] = {
        {"no terms, no style", std::nullopt, std::nullopt, {}},
        {"terms only", QStringList{QStringLiteral("Lopez")}, std::nullopt, {QStringLiteral("Lopez")}},
        {"terms and numbers", QStringList{QStringLiteral("Lopez")}, NumberStyle::words,
         {QStringLiteral("Lopez"), QStringLiteral("twelve")}},
        {"numbers only", std::nullopt, NumberStyle::words, {QStringLiteral("twelve")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        study.glossary = c.glossary;
        study.numbers = c.numbers;
        open(study);
        const QList<WordingSuggestion> found = model->wordingSuggestions(id(100));
        QList<QString> replacements;
        for (const WordingSuggestion &s : found)
            replacements.append(s.replacement);
        EXPECT_EQ(replacements, c.replacements);
        if (c.glossary) {
            EXPECT_EQ(found.first(), lopez);
        }
        EXPECT_TRUE(model->wordingSuggestions(id(999)).isEmpty());
        EXPECT_EQ(model->file(), study);
    }
}
