/*
 * Drives the sheet with key presses and clicks, as a user would, and checks what it lists and what
 * it leaves on the StudyModel. Most of the tests search a study of three interviews, one of them
 * without a transcript, and compare rows, summary text and the pending find. Others cover the
 * wording of the summary, a study edited while the sheet is open, the limits on matches and
 * height, and text that looks like markup.
 */
#include "app/window/find_in_study_sheet.h"

#include "app/window/find_matches.h"
#include "app/window/testing/sheet_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class FindInStudySheetTest : public SheetTest {
protected:
    // P1 as in the small study; P2's last turn speaks of a café and has no
    // start; P3 is not transcribed.
    static StudyFile findStudy()
    {
        StudyFile study = smallStudy();
        // Index 3 is the turn numbered 4, which is the number the pending finds below expect.
        Turn &turn = study.interviews[1].transcript->turns[3];
        turn.text = "We had café au lait, then slept.";
        // Without a start, the row's label drops its "at" part, as in "P2: We had café au lait,
        // then slept."
        turn.start.reset();
        // P3 begins as a copy of P1, so it needs an id of its own. It can never match, yet it
        // counts in the total, which is why the summaries say "of 3".
        InterviewRecord p3 = study.interviews[0];
        p3.id = id(300);
        p3.code = "P3";
        p3.transcript.reset();
        p3.excerpts.clear();
        study.interviews.append(p3);
        return study;
    }
    FindInStudySheet *find()
    {
        return present<FindInStudySheet>(StudySheet::plain(StudySheet::Kind::findInStudy));
    }
    // Reads one role from each row of the model behind the list, top to bottom, so a comparison
    // covers both the order and the number of rows.
    static QStringList rows(const FindInStudySheet &sheet, int role)
    {
        QStringList out;
        const QAbstractItemModel *list = sheet.list()->model();
        for (int row = 0; row < list->rowCount(); ++row)
            out << list->index(row, 0).data(role).toString();
        return out;
    }
};

TEST_F(FindInStudySheetTest, TypingFindsTheExactWordsEverywhere)
{
    struct Case {
        const char *name;
        QString query;
        std::optional<QString> summary;
        QStringList who;
        QStringList labels;
    };
    // A summary of nullopt means the label stays hidden, which differs from a search that ran and
    // found nothing. "  s  " is five characters long but only one after trimming, so it belongs to
    // the first kind.
    const Case cases[] = {
        {"one character", "s", std::nullopt, {}, {}},
        {"a character between spaces", "  s  ", std::nullopt, {}, {}},
        {"no hit", "xylophone", "Nobody said that, as written.", {}, {}},
        {"trimmed, in two interviews", "  slept ", "4 places, in 2 of 3 interviews", {"P1", "P1", "P2", "P2"},
         {"P1, at 2:05: I slept in the car, mostly.", "P1, at 4:05: I slept in the car, mostly.",
          "P2, at 2:05: I slept in the car, mostly.", "P2: We had café au lait, then slept."}},
        {"accents folded, the transcript's own text shown", "CAFE", "1 place, in 1 of 3 interviews", {"P2"},
         {"P2: We had café au lait, then slept."}},
        {"an interviewer's turn", "and then", "4 places, in 2 of 3 interviews", {"Q", "Q", "Q", "Q"},
         {"Interviewer, at 1:05: And then?", "Interviewer, at 3:05: And then?", "Interviewer, at 1:05: And then?",
          "Interviewer, at 3:05: And then?"}},
    };
    reopen(findStudy());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new sheet, so the checks before typing see its untouched state: field
        // focused, summary and list hidden.
        FindInStudySheet *sheet = find();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->field()->hasFocus());
        EXPECT_FALSE(sheet->summaryLabel()->isVisible());
        EXPECT_FALSE(sheet->list()->isVisible());
        QTest::keyClicks(sheet->field(), c.query);
        EXPECT_EQ(sheet->summaryLabel()->isVisible(), c.summary.has_value());
        if (c.summary) {
            EXPECT_EQ(sheet->summaryLabel()->text(), *c.summary);
        }
        EXPECT_EQ(sheet->list()->isVisible(), !c.who.isEmpty());
        EXPECT_EQ(rows(*sheet, FindMatches::whoRole), c.who);
        EXPECT_EQ(rows(*sheet, Qt::AccessibleTextRole), c.labels);
        // Escape closes the sheet without opening a match, leaving the next case free to present
        // its own.
        press(sheetView(), Qt::Key_Escape);
        EXPECT_TRUE(closed());
    }
    // Checked once after the whole loop: none of the searches may leave anything to undo or any
    // history.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(FindInStudySheetTest, SummaryCountsPlacesAndInterviews)
{
    // summary reads nothing of a match but its interview, so the other fields keep their defaults.
    const auto match = [](int interview) {
        StudyMatch m;
        m.interview = interview;
        return m;
    };
    struct Case {
        const char *name;
        QList<StudyMatch> matches;
        qsizetype interviews;
        QString summary;
    };
    // The second case has two matches in the same interview, which must count once. The first
    // keeps "interviews" plural even for one of one.
    const Case cases[] = {
        {"one", {match(0)}, 1, "1 place, in 1 of 1 interviews"},
        {"two in one of three", {match(2), match(2)}, 3, "2 places, in 1 of 3 interviews"},
        {"spread", {match(0), match(1), match(3)}, 4, "3 places, in 3 of 4 interviews"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindInStudySheet::summary(c.matches, c.interviews), c.summary);
    }
}

TEST_F(FindInStudySheetTest, ReturnOpensTheFirstPlace)
{
    reopen(findStudy());
    FindInStudySheet *sheet = find();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), "xylophone");
    press(sheet->field(), Qt::Key_Return);
    EXPECT_FALSE(closed()) << "nothing to open";

    // Starts from another place, so that opening the match has to switch back to sessions.
    model->setPlace(Place::codebook);
    sheet->field()->clear();
    sheet->field()->insert("café");
    press(sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(model->openInterview(), id(200));
    // In "We had café au lait, then slept." the word café starts after the seven code units of "We
    // had " and is four long.
    EXPECT_EQ(model->pendingFind(), (PendingFind{id(200), 4, 7, 4}));
}

TEST_F(FindInStudySheetTest, ClickingARowOpensItsPlace)
{
    reopen(findStudy());
    FindInStudySheet *sheet = find();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), "slept");
    ASSERT_EQ(sheet->matches().size(), 4);
    QSignalSpy placeChanged(model.get(), &StudyModel::placeChanged);
    FindList *list = sheet->list();
    // Index 3 is the fourth and last match: P1 has "slept" in two turns and P2 in two, the last
    // being the café sentence.
    const QRect third = list->visualRect(list->model()->index(3, 0));
    // A click outside the viewport would reach no row, so the row must be in view first.
    ASSERT_TRUE(list->viewport()->rect().intersects(third));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed());
    EXPECT_EQ(placeChanged.count(), 0) << "already in the sessions place";
    EXPECT_EQ(model->openInterview(), id(200));
    // "slept" begins at code unit 26 of that sentence, after "We had café au lait, then ", and is
    // five long.
    EXPECT_EQ(model->pendingFind(), (PendingFind{id(200), 4, 26, 5}));
}

TEST_F(FindInStudySheetTest, MatchesFollowTheStudy)
{
    reopen(findStudy());
    FindInStudySheet *sheet = find();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), "slept");
    ASSERT_EQ(sheet->matches().size(), 4);
    // The query is left alone, so only the model's change signal can bring the new result. P1
    // loses one of its two matches and keeps the other, hence 3 places still in 2 interviews.
    model->correctTurn(id(100), 2, "I rested in the car.", "Correct Turn");
    EXPECT_EQ(sheet->matches().size(), 3);
    EXPECT_EQ(sheet->summaryLabel()->text(), "3 places, in 2 of 3 interviews");
}

TEST_F(FindInStudySheetTest, AtMostFiveHundredPlacesAndTheListStopsAtItsCap)
{
    StudyFile study = smallStudy();
    Transcript &transcript = *study.interviews[0].transcript;
    // Turns 5 to 260 are 256 turns with "rest" twice in each, so 512 hits, enough to pass the
    // limit of 500. The summary then gives the limited number.
    for (int turn = 5; turn <= 260; ++turn)
        transcript.turns.append(Turn{turn, SpeakerRole::participant, "rest, then rest again", std::nullopt, std::nullopt,
                                     std::nullopt});
    reopen(study);
    FindInStudySheet *sheet = find();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), "rest");
    EXPECT_EQ(sheet->list()->model()->rowCount(), 500);
    EXPECT_EQ(sheet->summaryLabel()->text(), "500 places, in 1 of 2 interviews");
    EXPECT_EQ(sheet->list()->height(), FindList::cap);
    // Four places of a line each: the list is as tall as its rows.
    sheet->field()->clear();
    QTest::keyClicks(sheet->field(), "in the car");
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->list()->model()->rowCount(), 4);
    // The bounds allow each row between 20 and 50 in height, so the test does not hang on exact
    // font metrics. Even the upper one, 200, is well below the cap of 360.
    EXPECT_LT(sheet->list()->sizeHint().height(), 4 * 50);
    EXPECT_GT(sheet->list()->sizeHint().height(), 4 * 20);
}

TEST_F(FindInStudySheetTest, ContextIsLaidOutAsTextNeverAsMarkup)
{
    StudyFile study = smallStudy();
    // The tags and the entity must come back character for character; if the text were read as
    // markup, they would vanish or change.
    study.interviews[0].transcript->turns[1].text = "I said <b>never</b> &amp; meant it";
    reopen(study);
    FindInStudySheet *sheet = find();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), "never");
    ASSERT_EQ(sheet->matches().size(), 1);
    EXPECT_EQ(sheet->list()->model()->index(0, 0).data().toString(), "I said <b>never</b> &amp; meant it");
    // The bold range is the hit's own code units in that text.
    EXPECT_EQ(sheet->list()->model()->index(0, 0).data(FindMatches::hitRole).toPoint(), QPoint(10, 15));
}

} // namespace
} // namespace velmora
