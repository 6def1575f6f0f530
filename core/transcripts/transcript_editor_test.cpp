#include "core/transcripts/transcript_editor.h"

#include "core/transcripts/testing/transcript_fixtures.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing_support::transcriptOf;

namespace {

QUuid idOf(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

Excerpt passage(int n, int turn, const char *quote, std::optional<int> at,
                ExcerptState state = ExcerptState::kept)
{
    Excerpt e;
    e.id = idOf(n);
    e.turn = turn;
    e.code = QStringLiteral("code");
    e.quote = QString::fromUtf8(quote);
    e.at = at;
    e.state = state;
    return e;
}

} // namespace

TEST(TranscriptEditor, changedStretchIsWhatLiesBetweenTheCommonEnds)
{
    using Stretch = TranscriptEditor::Stretch;
    const struct {
        const char *name;
        const char *before;
        const char *after;
        Stretch expected;
    } cases[] = {
        {"one unit replaced", "the cat sat", "the bat sat", {4, 5, 5}},
        {"inserted at the end", "the cat", "the cat sat", {7, 7, 11}},
        {"deleted in the middle", "a b c", "a c", {2, 4, 2}},
        {"a repeated letter: the ending never reaches into the beginning", "aaa", "aa", {2, 3, 2}},
        {"equal", "same", "same", {4, 4, 4}},
        {"from nothing", "", "new", {0, 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranscriptEditor::changedStretch(QString::fromUtf8(c.before), QString::fromUtf8(c.after)),
                  c.expected);
    }
}

TEST(TranscriptEditor, aCorrectionMovesPassagesAndMarksThoseItChanged)
{
    const Transcript t = transcriptOf({"Where did you grow up?", "the cat sat on the mat", "Later we moved away."});
    const QList<Excerpt> excerpts{
        passage(1, 1, "grow up", 14),                            // earlier turn
        passage(2, 2, "cat", 4),                                 // inside the change
        passage(3, 2, "on the mat", 12),                         // after the change, same turn
        passage(4, 3, "we moved", 6, ExcerptState::suggested),   // later turn
        passage(5, 9, "gone", 0),                                // turn not in the transcript
        passage(6, 2, "the cat sat", 0, ExcerptState::suggested) // around the change
    };
    const TurnEdit edit = TranscriptEditor::edit(t, excerpts, 2, QStringLiteral("the black bat sat on the mat"));

    EXPECT_EQ(edit.transcript.turns[1].text, QStringLiteral("the black bat sat on the mat"));
    EXPECT_EQ(edit.transcript.turns[0], t.turns[0]);
    EXPECT_EQ(edit.transcript.language, t.language);
    EXPECT_EQ(edit.excerpts[0], excerpts[0]);

    const Excerpt &cat = edit.excerpts[1];
    EXPECT_EQ(cat.quote, QStringLiteral("black bat"));
    EXPECT_EQ(cat.at, 4);
    EXPECT_EQ(cat.before, QStringLiteral("cat"));
    EXPECT_EQ(cat.state, ExcerptState::worthALook);

    EXPECT_EQ(edit.excerpts[2].quote, QStringLiteral("on the mat"));
    EXPECT_EQ(edit.excerpts[2].at, 18);
    EXPECT_EQ(edit.excerpts[2].before, std::nullopt);
    EXPECT_EQ(edit.excerpts[3], excerpts[3]);
    EXPECT_EQ(edit.excerpts[4], excerpts[4]);

    const Excerpt &around = edit.excerpts[5];
    EXPECT_EQ(around.quote, QStringLiteral("the black bat sat"));
    EXPECT_EQ(around.before, QStringLiteral("the cat sat"));
    EXPECT_EQ(around.state, ExcerptState::suggested);

    EXPECT_EQ(edit.changed, (QList<QUuid>{idOf(2), idOf(6)}));
    // "c" became "black b": one word replaced by two.
    EXPECT_EQ(edit.wordsChanged, 2);
}

TEST(TranscriptEditor, editsThatChangeNothingOrDeleteAPassage)
{
    const Transcript t = transcriptOf({"we went to the old mill", "and then home"});
    const QList<Excerpt> excerpts{passage(1, 1, "old mill", 15), passage(2, 1, "we went", 0)};

    // Nothing to do: an unknown turn, the same text, or the same text in
    // another Unicode form.
    Transcript decomposed = transcriptOf({"caf\u00E9"});
    for (const auto &[transcript, turn, text] :
         {std::tuple{t, 7, QStringLiteral("x")}, std::tuple{t, 1, t.turns[0].text},
          std::tuple{decomposed, 1, QStringLiteral("cafe\u0301")}}) {
        const TurnEdit edit = TranscriptEditor::edit(transcript, excerpts, turn, text);
        EXPECT_EQ(edit, (TurnEdit{transcript, excerpts, {}, 0}));
    }

    // Appending at the very end: passages ending there keep their quote and
    // do not count as changed.
    const TurnEdit appended = TranscriptEditor::edit(t, excerpts, 1, QStringLiteral("we went to the old mill again"));
    EXPECT_EQ(appended.excerpts, excerpts);
    EXPECT_TRUE(appended.changed.isEmpty());
    EXPECT_EQ(appended.wordsChanged, 1);

    // Deleting a passage's whole text: it keeps its quote, loses its offset
    // and counts as changed.
    const TurnEdit deleted = TranscriptEditor::edit(t, excerpts, 1, QStringLiteral("we went to the "));
    EXPECT_EQ(deleted.excerpts[0].quote, QStringLiteral("old mill"));
    EXPECT_EQ(deleted.excerpts[0].at, std::nullopt);
    EXPECT_EQ(deleted.excerpts[0].before, QStringLiteral("old mill"));
    EXPECT_EQ(deleted.excerpts[0].state, ExcerptState::worthALook);
    EXPECT_EQ(deleted.excerpts[1], excerpts[1]);
    EXPECT_EQ(deleted.changed, (QList<QUuid>{idOf(1)}));
    EXPECT_EQ(deleted.wordsChanged, 2);
}

TEST(TranscriptEditor, aPassageAcrossTwoTurnsFollowsACorrectionOfEither)
{
    const Transcript t = transcriptOf({"we met in the old mill", "it burned down later"});
    Excerpt across = passage(1, 1, "old mill\nit burned", 14);
    across.endTurn = 2;

    const TurnEdit first = TranscriptEditor::edit(t, {across}, 1, QStringLiteral("we met in the old windmill"));
    EXPECT_EQ(first.excerpts[0].quote, QStringLiteral("old windmill\nit burned"));
    EXPECT_EQ(first.excerpts[0].at, 14);
    EXPECT_EQ(first.excerpts[0].endTurn, 2);
    EXPECT_EQ(first.changed, (QList<QUuid>{idOf(1)}));

    const TurnEdit second = TranscriptEditor::edit(t, {across}, 2, QStringLiteral("it was burned down later"));
    EXPECT_EQ(second.excerpts[0].quote, QStringLiteral("old mill\nit was burned"));
    EXPECT_EQ(second.excerpts[0].turn, 1);
    EXPECT_EQ(second.excerpts[0].endTurn, 2);
    EXPECT_EQ(second.excerpts[0].before, QStringLiteral("old mill\nit burned"));

    // Shortening the second turn so that the passage now ends inside the
    // correction keeps it to the inserted text.
    const TurnEdit third = TranscriptEditor::edit(t, {across}, 2, QStringLiteral("it"));
    EXPECT_EQ(third.excerpts[0].quote, QStringLiteral("old mill\nit"));
    EXPECT_EQ(third.wordsChanged, 3);
}

TEST(TranscriptEditor, aPassageCorrectedTwiceKeepsItsFirstWording)
{
    const Transcript t = transcriptOf({"the cat sat"});
    const TurnEdit first = TranscriptEditor::edit(t, {passage(1, 1, "cat", 4)}, 1, QStringLiteral("the bat sat"));
    const TurnEdit second = TranscriptEditor::edit(first.transcript, first.excerpts, 1, QStringLiteral("the rat sat"));
    EXPECT_EQ(second.excerpts[0].quote, QStringLiteral("rat"));
    EXPECT_EQ(second.excerpts[0].before, QStringLiteral("cat"));
    EXPECT_EQ(second.changed, (QList<QUuid>{idOf(1)}));
}

TEST(TranscriptEditor, aPassageNotFoundWhereItSaysStaysOutsideTheChangeAndTakesItsTurnInside)
{
    const Transcript t = transcriptOf({"alpha beta gamma", "delta"});
    // Quotes that stand nowhere in their turn: not found exactly.
    const QList<Excerpt> excerpts{passage(1, 2, "lost", 0), passage(2, 1, "lost", 0)};
    const TurnEdit edit = TranscriptEditor::edit(t, excerpts, 1, QStringLiteral("alpha BETA gamma"));
    EXPECT_EQ(edit.excerpts[0], excerpts[0]);
    // The one in the corrected turn overlaps the change and takes the turn.
    EXPECT_EQ(edit.excerpts[1].quote, QStringLiteral("alpha BETA gamma"));
    EXPECT_EQ(edit.excerpts[1].at, 0);
    EXPECT_EQ(edit.excerpts[1].before, QStringLiteral("lost"));
    EXPECT_EQ(edit.changed, (QList<QUuid>{idOf(2)}));
}

TEST(TranscriptEditor, realignKeepsTimesOutsideTheChangeAndSharesTheGap)
{
    Transcript t = transcriptOf({"the cat sat down"});
    t.turns[0].words = QList<TimedWord>{{1, 2, QStringLiteral("the"), 0.9},
                                        {2, 3, QStringLiteral(" cat"), 0.4},
                                        {3.5, 4, QStringLiteral(" sat"), 0.8},
                                        {4, 5, QStringLiteral(" down"), 0.9}};
    const TurnEdit edit = TranscriptEditor::edit(t, {}, 1, QStringLiteral("the black bat sat down"));
    const QList<TimedWord> expected{{1, 2, QStringLiteral("the"), 0.9},
                                    {2, 2.75, QStringLiteral(" black"), std::nullopt},
                                    {2.75, 3.5, QStringLiteral(" bat"), std::nullopt},
                                    {3.5, 4, QStringLiteral(" sat"), 0.8},
                                    {4, 5, QStringLiteral(" down"), 0.9}};
    EXPECT_EQ(edit.transcript.turns[0].words, expected);

    // Replacing everything spans the turn's first start to its last end.
    const QList<TimedWord> all = TranscriptEditor::realign(*t.turns[0].words, t.turns[0].text,
                                                           QStringLiteral("one two"), {0, 16, 7});
    EXPECT_EQ(all, (QList<TimedWord>{{1, 3, QStringLiteral(" one"), std::nullopt},
                                     {3, 5, QStringLiteral(" two"), std::nullopt}}));

    // A turn without timed words stays without them.
    const TurnEdit untimed = TranscriptEditor::edit(transcriptOf({"a b"}), {}, 1, QStringLiteral("a c"));
    EXPECT_EQ(untimed.transcript.turns[0].words, std::nullopt);
}

TEST(TranscriptEditor, changeInContextShowsTheChangedWordsWithNeighbours)
{
    const struct {
        const char *name;
        const char *before;
        const char *now;
        int context;
        const char *expectedBefore;
        const char *expectedNow;
    } cases[] = {
        {"two words of context", "we went to the old mill on Sunday", "we went to the new mill on Sunday", 2,
         "to the old mill on", "to the new mill on"},
        {"no context", "a b c", "a x c", 0, "b", "x"},
        {"context past the ends", "a b c", "a x c", 5, "a b c", "a x c"},
        {"an insertion", "a c", "a b c", 1, "a c", "a b c"},
        {"equal words keep their own spacing", "a  b", "a b", 1, "a  b", "a b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptEditor::Context result
            = TranscriptEditor::changeInContext(QString::fromUtf8(c.before), QString::fromUtf8(c.now), c.context);
        EXPECT_EQ(result.before, QString::fromUtf8(c.expectedBefore));
        EXPECT_EQ(result.now, QString::fromUtf8(c.expectedNow));
    }
}
