#include "core/study/undo_merging.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

Excerpt excerpt(int n, int turn)
{
    Excerpt e;
    e.id = id(1000 + n);
    e.turn = turn;
    e.quote = QStringLiteral("quote ") + QString::number(n);
    return e;
}

Transcript transcript(const QString &text)
{
    Turn turn;
    turn.id = 1;
    turn.text = text;
    Transcript t;
    t.language = QStringLiteral("en");
    t.turns = {turn};
    return t;
}

StudyEvent event(const QString &what)
{
    StudyEvent e;
    e.id = QUuid::createUuid();
    e.what = what;
    return e;
}

Theme theme(const QString &themeID)
{
    Theme t;
    t.id = themeID;
    t.name = QStringLiteral("Theme ") + themeID;
    return t;
}

InterviewRecord interview(int n)
{
    InterviewRecord r;
    r.id = id(n);
    r.code = QStringLiteral("P") + QString::number(n);
    r.sourceName = QStringLiteral("interview.m4a");
    return r;
}

StudyFile studyWith(QList<InterviewRecord> interviews)
{
    StudyFile s;
    s.id = id(999);
    s.name = QStringLiteral("Night shifts");
    s.codebook.version = 3;
    s.interviews = std::move(interviews);
    s.history = QList<StudyEvent>{event(QStringLiteral("Created"))};
    return s;
}

QList<QUuid> excerptIDs(const InterviewRecord &r)
{
    QList<QUuid> ids;
    for (const Excerpt &e : r.excerpts)
        ids.append(e.id);
    return ids;
}

TEST(UndoMergingTest, KeepsTranscriptionThatFinishedMeanwhile)
{
    InterviewRecord waiting = interview(1);
    waiting.status = InterviewStatus::transcribing(0.2);
    waiting.excerpts = {excerpt(1, 4)};
    const StudyFile before = studyWith({waiting});
    StudyFile after = before;
    after.name = QStringLiteral("Renamed");
    after.history->append(event(QStringLiteral("Rename Study")));

    StudyFile current = after;
    InterviewRecord &done = current.interviews[0];
    done.status = InterviewStatus::ready();
    done.transcript = transcript(QStringLiteral("Machine words."));
    done.duration = 3600.5;
    done.speakers = 2;
    done.listening = Listening{};
    done.excerpts.append({excerpt(2, 2), excerpt(3, 9), excerpt(4, 4)});
    current.history->append(event(QStringLiteral("Transcribed")));

    const StudyFile result = undoing(current, before, after);
    EXPECT_EQ(result.name, QStringLiteral("Night shifts"));
    const InterviewRecord &r = result.interviews[0];
    EXPECT_EQ(r.status, InterviewStatus::ready());
    EXPECT_EQ(r.transcript, done.transcript);
    EXPECT_EQ(r.duration, 3600.5);
    EXPECT_EQ(r.speakers, 2);
    EXPECT_EQ(r.listening, done.listening);
    // Sorted by turn, stably: the target's excerpt of turn 4 before the new one.
    EXPECT_EQ(excerptIDs(r), (QList<QUuid>{id(1002), id(1001), id(1004), id(1003)}));
    EXPECT_EQ(result.history, current.history);
}

TEST(UndoMergingTest, RestoresWhatTheResearcherChanged)
{
    InterviewRecord base = interview(1);
    base.transcript = transcript(QStringLiteral("As recognised."));
    base.status = InterviewStatus::ready();
    base.excerpts = {excerpt(1, 1), excerpt(2, 3)};
    base.memo = Memo{};
    const StudyFile before = studyWith({base});

    struct Case {
        const char *name;
        std::function<void(InterviewRecord &)> change;
        std::function<void(const InterviewRecord &)> check;
    } cases[] = {
        {"a transcript correction is undone",
         [](InterviewRecord &r) { r.transcript = transcript(QStringLiteral("As corrected.")); },
         [](const InterviewRecord &r) { EXPECT_EQ(r.transcript, transcript(QStringLiteral("As recognised."))); }},
        {"an excerpt added by hand goes again",
         [](InterviewRecord &r) { r.excerpts.append(excerpt(3, 2)); },
         [](const InterviewRecord &r) { EXPECT_EQ(excerptIDs(r), (QList<QUuid>{id(1001), id(1002)})); }},
        {"a removed excerpt comes back with its own values",
         [](InterviewRecord &r) { r.excerpts.removeFirst(); },
         [](const InterviewRecord &r) {
             ASSERT_EQ(r.excerpts.size(), 2);
             EXPECT_EQ(r.excerpts[0], excerpt(1, 1));
         }},
        {"an excerpt's state is restored",
         [](InterviewRecord &r) {
             r.excerpts[1].state = ExcerptState::kept;
             r.excerpts[1].confirmed = true;
         },
         [](const InterviewRecord &r) { EXPECT_EQ(r.excerpts[1], excerpt(2, 3)); }},
        {"the code, role and people are restored",
         [](InterviewRecord &r) {
             r.code = QStringLiteral("P9");
             r.role = QStringLiteral("Nurse");
             r.people = QList<Person>{{"P9", SpeakerRole::participant, {"A"}}};
         },
         [](const InterviewRecord &r) {
             EXPECT_EQ(r.code, QStringLiteral("P1"));
             EXPECT_TRUE(r.role.isEmpty());
             EXPECT_FALSE(r.people);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile after = before;
        c.change(after.interviews[0]);
        // Processing moved on meanwhile; the current status is still taken.
        StudyFile current = after;
        current.interviews[0].status = InterviewStatus::suggesting(0.5);
        const StudyFile result = undoing(current, before, after);
        c.check(result.interviews[0]);
        EXPECT_EQ(result.interviews[0].status, InterviewStatus::suggesting(0.5));
    }
}

TEST(UndoMergingTest, ShowSuggestionsUndoneAndRedone)
{
    InterviewRecord holding = interview(1);
    holding.transcript = transcript(QStringLiteral("Words."));
    holding.excerpts = {excerpt(1, 2)};
    holding.heldSuggestions = QList<Excerpt>{excerpt(2, 1), excerpt(3, 5)};
    const StudyFile before = studyWith({holding});
    StudyFile after = before;
    after.interviews[0].releaseHeldSuggestions();
    ASSERT_FALSE(after.interviews[0].heldSuggestions);
    ASSERT_EQ(after.interviews[0].excerpts.size(), 3);

    const StudyFile undone = undoing(after, before, after);
    EXPECT_EQ(undone.interviews[0].heldSuggestions, holding.heldSuggestions);
    EXPECT_EQ(excerptIDs(undone.interviews[0]), QList<QUuid>{id(1001)});

    // Redo: the pre-change snapshot is now the base, and it has a held list.
    const StudyFile redone = undoing(undone, after, before);
    EXPECT_FALSE(redone.interviews[0].heldSuggestions);
    EXPECT_EQ(excerptIDs(redone.interviews[0]), excerptIDs(after.interviews[0]));
}

TEST(UndoMergingTest, HeldSuggestionsThatArrivedMeanwhileStay)
{
    const StudyFile before = studyWith({interview(1)});
    StudyFile after = before;
    after.name = QStringLiteral("Renamed");
    StudyFile current = after;
    current.interviews[0].heldSuggestions = QList<Excerpt>{excerpt(1, 1)};
    const StudyFile result = undoing(current, before, after);
    EXPECT_EQ(result.interviews[0].heldSuggestions, current.interviews[0].heldSuggestions);
}

TEST(UndoMergingTest, InterviewsFollowTheTarget)
{
    InterviewRecord kept = interview(1);
    kept.status = InterviewStatus::waiting();
    InterviewRecord gone = interview(2);
    gone.memo = Memo{};
    const StudyFile before = studyWith({kept, gone});
    StudyFile after = before;
    after.interviews.append(interview(3));
    // The current study lost interview 2 (say, a later edit that is not
    // undone here) and still has the added interview 3.
    StudyFile current = after;
    current.interviews.removeAt(1);
    current.interviews[0].status = InterviewStatus::ready();

    const StudyFile result = undoing(current, before, after);
    ASSERT_EQ(result.interviews.size(), 2);
    EXPECT_EQ(result.interviews[0].status, InterviewStatus::ready());
    EXPECT_EQ(result.interviews[1], gone);
}

TEST(UndoMergingTest, DraftedThemesSurvive)
{
    InterviewRecord r = interview(1);
    Excerpt themeless = excerpt(1, 1);
    Excerpt confirmed = excerpt(2, 2);
    confirmed.confirmed = true;
    Excerpt filed = excerpt(3, 3);
    filed.themeID = QStringLiteral("Told");
    r.excerpts = {themeless, confirmed, filed};
    StudyFile before = studyWith({r});
    before.codebook.themes = {theme(QStringLiteral("Told"))};
    StudyFile after = before;
    after.report.title = QStringLiteral("Draft report");

    // Drafting meanwhile: two themes, every excerpt filed, one new excerpt.
    StudyFile current = after;
    current.codebook.version = 4;
    current.codebook.themes.append({theme(QStringLiteral("D1")), theme(QStringLiteral("D2"))});
    for (Excerpt &e : current.interviews[0].excerpts) {
        e.themeID = QStringLiteral("D1");
        e.state = ExcerptState::kept;
    }
    Excerpt drafted = excerpt(4, 0);
    drafted.themeID = QStringLiteral("D2");
    current.interviews[0].excerpts.append(drafted);

    const StudyFile result = undoing(current, before, after);
    EXPECT_TRUE(result.report.title.isEmpty());
    EXPECT_EQ(result.codebook.version, 3);
    ASSERT_EQ(result.codebook.themes.size(), 3);
    EXPECT_EQ(result.codebook.themes[1].id, QStringLiteral("D1"));
    EXPECT_EQ(result.codebook.themes[2].id, QStringLiteral("D2"));
    const QList<Excerpt> &e = result.interviews[0].excerpts;
    ASSERT_EQ(e.size(), 4);
    EXPECT_EQ(e[0], drafted);
    EXPECT_EQ(e[1].themeID, QStringLiteral("D1"));
    EXPECT_EQ(e[1].state, ExcerptState::kept);
    EXPECT_EQ(e[2], confirmed);
    EXPECT_EQ(e[3], filed);
}

TEST(UndoMergingTest, ThemeAddedByTheChangeGoesAgain)
{
    InterviewRecord r = interview(1);
    r.excerpts = {excerpt(1, 1)};
    const StudyFile before = studyWith({r});
    StudyFile after = before;
    after.codebook.version = 4;
    after.codebook.themes = {theme(QStringLiteral("New"))};
    after.interviews[0].excerpts[0].themeID = QStringLiteral("New");

    // A suggestion filed under that theme arrived after the change.
    StudyFile current = after;
    Excerpt arrived = excerpt(2, 5);
    arrived.themeID = QStringLiteral("New");
    current.interviews[0].excerpts.append(arrived);

    const StudyFile result = undoing(current, before, after);
    EXPECT_TRUE(result.codebook.themes.isEmpty());
    EXPECT_EQ(result.codebook.version, 3);
    ASSERT_EQ(result.interviews[0].excerpts.size(), 2);
    EXPECT_FALSE(result.interviews[0].excerpts[0].themeID);
    // The appended excerpt keeps its own theme id, though the theme is gone.
    EXPECT_EQ(result.interviews[0].excerpts[1], arrived);
}

TEST(UndoMergingTest, ChangesNoInputAndKeepsTheWholeHistory)
{
    const StudyFile before = studyWith({interview(1)});
    StudyFile after = before;
    after.name = QStringLiteral("Renamed");
    after.history->append(event(QStringLiteral("Rename Study")));
    StudyFile current = after;
    current.history->append(event(QStringLiteral("Transcribed")));
    current.historySince = Date{86400};
    const StudyFile beforeCopy = before, afterCopy = after, currentCopy = current;

    const StudyFile result = undoing(current, before, after);
    EXPECT_EQ(result.history, current.history);
    EXPECT_EQ(result.historySince, Date{86400});
    EXPECT_EQ(before, beforeCopy);
    EXPECT_EQ(after, afterCopy);
    EXPECT_EQ(current, currentCopy);

    // With nothing arrived meanwhile, undo gives the snapshot back, but for
    // the history.
    StudyFile expected = before;
    expected.history = current.history;
    expected.historySince = current.historySince;
    EXPECT_EQ(result, expected);
}

} // namespace
} // namespace velmora
