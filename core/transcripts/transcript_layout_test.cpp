#include "core/transcripts/transcript_layout.h"

#include "core/transcripts/testing/transcript_fixtures.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The shared fixture, with the turns renumbered when `ids` are given.
Transcript transcriptOf(const QStringList &texts, const QList<int> &ids = {})
{
    Transcript t = testing_support::transcriptOf(texts);
    for (qsizetype i = 0; i < ids.size() && i < t.turns.size(); ++i)
        t.turns[i].id = ids[i];
    return t;
}

Excerpt passage(int turn, const char *quote, std::optional<int> at = std::nullopt)
{
    Excerpt e;
    e.id = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    e.turn = turn;
    e.code = QStringLiteral("code");
    e.quote = QString::fromUtf8(quote);
    e.at = at;
    return e;
}

} // namespace

TEST(TranscriptLayout, joinsTurnsWithLineFeedsAndKnowsEachTurnsRange)
{
    const TranscriptLayout layout(transcriptOf({"Hello", "World"}));
    EXPECT_EQ(layout.text(), QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(layout.spans(), (QList<TranscriptLayout::Span>{{1, {0, 5}}, {2, {6, 11}}}));
    EXPECT_EQ(layout.turn(5), 1);
    EXPECT_EQ(layout.turn(6), 2);
    EXPECT_EQ(layout.turn(11), 2);
    EXPECT_EQ(layout.turn(12), std::nullopt);
    EXPECT_EQ(layout.range(2), (TextRange{6, 11}));
    EXPECT_EQ(layout.range(3), std::nullopt);

    // A number used twice: the look-up by number finds the last.
    const TranscriptLayout twice(transcriptOf({"a", "b", "c"}, {1, 2, 1}));
    EXPECT_EQ(twice.range(1), (TextRange{4, 5}));

    const TranscriptLayout empty{Transcript{}};
    EXPECT_EQ(empty.text(), QString());
    EXPECT_TRUE(empty.spans().isEmpty());
    EXPECT_EQ(empty.span(passage(1, "x", 0)), std::nullopt);
    EXPECT_EQ(empty.place(passage(1, "x", 0), {0, 0}), passage(1, "x", 0));
}

TEST(TranscriptLayout, findsAPassageByOffsetThenBySearchElseTakesItsTurn)
{
    const TranscriptLayout layout(transcriptOf({"the old mill", "we met at the mill", "a mill\u00E9 road"}));
    using Place = TranscriptLayout::Place;
    const struct {
        const char *name;
        Excerpt excerpt;
        std::optional<Place> expected;
    } cases[] = {
        {"by its offset", passage(2, "mill", 14), Place{{27, 31}, true}},
        {"an offset that no longer fits: search from the turn", passage(2, "mill", 3), Place{{27, 31}, true}},
        {"no offset", passage(2, "met at"), Place{{16, 22}, true}},
        {"only in an earlier turn: the whole turn", passage(2, "old"), Place{{13, 31}, false}},
        {"search is case-sensitive", passage(2, "MILL"), Place{{13, 31}, false}},
        {"a negative offset is not used", passage(2, "we", -1), Place{{13, 15}, true}},
        {"an offset past the text", passage(3, "road", 500), Place{{40, 44}, true}},
        {"found at the turn's upper bound", passage(1, "\nwe"), Place{{12, 15}, true}},
        {"running on into the next turn", passage(1, "mill\nwe"), Place{{8, 15}, true}},
        {"starting after the turn", passage(1, "met"), Place{{0, 12}, false}},
        {"an empty quote without offset", passage(2, ""), Place{{13, 31}, false}},
        {"an empty quote at an offset", passage(2, "", 3), Place{{16, 16}, true}},
        {"a turn not in the layout", passage(9, "mill", 0), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout.span(c.excerpt), c.expected);
    }
}

TEST(TranscriptLayout, placesAPassageOnARange)
{
    const TranscriptLayout layout(transcriptOf({"Hello there", "World at large"}));
    Excerpt original = passage(1, "old", 3);
    original.state = ExcerptState::kept;
    original.themeID = QStringLiteral("T1");
    original.before = QStringLiteral("older");
    original.endTurn = 2;

    const struct {
        const char *name;
        TextRange range;
        int turn;
        int at;
        std::optional<int> endTurn;
        const char *quote;
    } cases[] = {
        {"inside one turn", {6, 11}, 1, 6, std::nullopt, "there"},
        {"ending at the turn's upper bound stays in one turn", {0, 11}, 1, 0, std::nullopt, "Hello there"},
        {"across two turns", {6, 17}, 1, 6, 2, "there\nWorld"},
        {"starting on the line feed", {11, 17}, 1, 11, 2, "\nWorld"},
        {"an empty selection", {14, 14}, 2, 2, std::nullopt, ""},
        {"an end beyond the text is clamped", {18, 99}, 2, 6, std::nullopt, "at large"},
        {"a start beyond the text is clamped", {40, 50}, 2, 14, std::nullopt, ""},
        {"a negative start counts as 0", {-5, 5}, 1, 0, std::nullopt, "Hello"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Excerpt placed = layout.place(original, c.range);
        EXPECT_EQ(placed.turn, c.turn);
        EXPECT_EQ(placed.at, c.at);
        EXPECT_EQ(placed.endTurn, c.endTurn);
        EXPECT_EQ(placed.quote, QString::fromUtf8(c.quote));
        EXPECT_EQ(placed.state, ExcerptState::kept);
        EXPECT_EQ(placed.themeID, QStringLiteral("T1"));
        EXPECT_EQ(placed.before, QStringLiteral("older"));
        EXPECT_EQ(placed.id, original.id);
    }
}

TEST(TranscriptLayout, clampsRangesToTheTextAndToWholeSurrogatePairs)
{
    // U+1F600 is two code units at 2..<4.
    const TranscriptLayout layout(transcriptOf({"a \U0001F600 b"}));
    EXPECT_EQ(layout.words({3, 5}), QString::fromUtf8("\U0001F600 "));
    EXPECT_EQ(layout.words({0, 3}), QString::fromUtf8("a \U0001F600"));
    EXPECT_EQ(layout.words({-4, 2}), QStringLiteral("a "));
    EXPECT_EQ(layout.words({9, 12}), QString());
    EXPECT_EQ(layout.words({4, 2}), QString());
    EXPECT_EQ(layout.trimmed({7, 20}), (TextRange{6, 6}));
    EXPECT_EQ(layout.place(passage(1, "x"), {3, 4}).quote, QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(layout.place(passage(1, "x"), {3, 4}).at, 2);
}

TEST(TranscriptLayout, trimsOnlyTabsLineFeedsSpacesAndIdeographicSpaces)
{
    const struct {
        const char *name;
        const char *text;
        TextRange range;
        TextRange expected;
    } cases[] = {
        {"spaces and line feeds", "  ab \n", {0, 6}, {2, 4}},
        {"only white space becomes empty where the start stopped", " \t\u3000\n", {0, 4}, {4, 4}},
        {"a carriage return remains", "\rab\r", {0, 4}, {0, 4}},
        {"a no-break space remains", "\u00A0ab\u00A0", {0, 4}, {0, 4}},
        {"a range is clamped first", " ab ", {-3, 40}, {1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptLayout layout(transcriptOf({QString::fromUtf8(c.text)}));
        EXPECT_EQ(layout.trimmed(c.range), c.expected);
    }
}

TEST(TranscriptLayout, movesOneEdgeToTheNextWordBoundary)
{
    // Words: we 0..2, went 3..7, to 8..10 | the 11..14, mill 15..19
    const TranscriptLayout layout(transcriptOf({"we went to", "the mill,   "}));
    EXPECT_EQ(layout.wordBoundaries().starts, (QList<qsizetype>{0, 3, 8, 11, 15}));
    EXPECT_EQ(layout.wordBoundaries().ends, (QList<qsizetype>{2, 7, 10, 14, 19}));
    const struct {
        const char *name;
        TextRange range;
        bool start;
        bool forward;
        TextRange expected;
    } cases[] = {
        {"start forward", {3, 10}, true, true, {8, 10}},
        {"start backward", {3, 10}, true, false, {0, 10}},
        {"end forward crosses into the next turn", {3, 10}, false, true, {3, 14}},
        {"end backward", {3, 10}, false, false, {3, 7}},
        {"start forward would reach the end", {8, 10}, true, true, {8, 10}},
        {"end backward would pass the start", {8, 10}, false, false, {8, 10}},
        {"no word start before", {0, 2}, true, false, {0, 2}},
        {"no word end after", {15, 19}, false, true, {15, 19}},
        {"start backward from inside a word", {5, 7}, true, false, {3, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout.moving(c.range, c.start, c.forward), c.expected);
    }
    // A selection of the trailing white space cannot move its end back
    // across it.
    EXPECT_EQ(layout.moving({19, 23}, false, false), (TextRange{19, 23}));
    EXPECT_EQ(layout.moving({10, 23}, true, true), (TextRange{11, 23}));
}
