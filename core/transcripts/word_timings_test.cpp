#include "core/transcripts/word_timings.h"

#include "core/transcripts/edit_script.h"

#include "core/transcripts/testing/transcript_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora;

namespace {

// The shared fixture, each turn starting a second after the last, in one voice.
Transcript transcriptOf(const QStringList &texts)
{
    Transcript t = testing_support::transcriptOf(texts);
    for (qsizetype i = 0; i < t.turns.size(); ++i) {
        t.turns[i].start = double(i);
        t.turns[i].voice = QStringLiteral("V");
    }
    return t;
}

// One new word a second, each lasting 0.5 s, with confidence 0.9.
Transcription spoken(const QStringList &words)
{
    TimedSegment segment;
    for (qsizetype i = 0; i < words.size(); ++i)
        segment.words.append({double(i), double(i) + 0.5, u' ' + words[i], 0.9});
    return {QStringLiteral("en-US"), double(words.size()), {segment}};
}

QList<TimedWord> allWords(const Transcript &t)
{
    QList<TimedWord> out;
    for (const Turn &turn : t.turns)
        out.append(turn.words.value_or(QList<TimedWord>()));
    return out;
}

} // namespace

TEST(WordTimings, matchingWordsTakeTheNewTimesWhateverTheirCaseAccentsOrWidth)
{
    const Transcript t = transcriptOf({"Café at NOON,", "ｆｕｌｌ width"});
    const Transcript retimed = WordTimings::retime(t, spoken({"cafe", "at", "noon", "full", "width"}));
    ASSERT_EQ(retimed.turns[0].words->size(), 3);
    EXPECT_EQ(retimed.turns[0].words->at(0), (TimedWord{0, 0.5, QStringLiteral("Café"), 0.9}));
    EXPECT_EQ(retimed.turns[0].words->at(2), (TimedWord{2, 2.5, QStringLiteral("NOON"), 0.9}));
    EXPECT_EQ(retimed.turns[1].words->at(0), (TimedWord{3, 3.5, QStringLiteral("ｆｕｌｌ"), 0.9}));
    // Everything but the words stays as it was.
    Transcript expected = t;
    for (qsizetype i = 0; i < expected.turns.size(); ++i)
        expected.turns[i].words = retimed.turns[i].words;
    EXPECT_EQ(retimed, expected);
}

TEST(WordTimings, unmatchedWordsShareTheTimeBetweenTheirNeighbours)
{
    const struct {
        const char *name;
        const char *text;
        QStringList heard;
        QList<std::pair<double, double>> times;
    } cases[] = {
        // "mill" ended at 1.5, "on" starts at 3: two corrected words share 1.5 s.
        {"corrected words between matches", "old mill by river on Sunday", {"old", "mill", "bye", "on", "Sunday"},
         {{0, 0.5}, {1, 1.5}, {1.5, 2.25}, {2.25, 3}, {3, 3.5}, {4, 4.5}}},
        {"unmatched at the beginning get no time", "so well we met", {"we", "met"},
         {{0, 0}, {0, 0}, {0, 0.5}, {1, 1.5}}},
        {"unmatched at the end get no time", "we met you see", {"we", "met"},
         {{0, 0.5}, {1, 1.5}, {1.5, 1.5}, {1.5, 1.5}}},
        {"nothing shared: every word at 0", "alpha beta", {"gamma"}, {{0, 0}, {0, 0}}},
        {"one inserted word fills the whole gap", "a x b", {"a", "b"}, {{0, 0.5}, {0.5, 1}, {1, 1.5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TimedWord> words = allWords(WordTimings::retime(transcriptOf({c.text}), spoken(c.heard)));
        ASSERT_EQ(words.size(), c.times.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(words[i].start, c.times[i].first);
            EXPECT_DOUBLE_EQ(words[i].end, c.times[i].second);
            const bool matched = c.heard.contains(words[i].text, Qt::CaseInsensitive);
            EXPECT_EQ(words[i].confidence.has_value(), matched);
        }
    }
}

TEST(WordTimings, overlappingNeighboursLeaveAnUnmatchedWordNoTime)
{
    TimedSegment segment;
    segment.words = {{0, 2, QStringLiteral("a"), 0.9}, {1.5, 3, QStringLiteral("b"), 0.9}};
    const QList<TimedWord> words
        = allWords(WordTimings::retime(transcriptOf({"a x b"}), {QStringLiteral("en"), 3, {segment}}));
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[1], (TimedWord{2, 2, QStringLiteral("x"), std::nullopt}));
}

TEST(WordTimings, aSegmentWithoutWordsIsMatchedWithItsOwnTimes)
{
    Transcription heard;
    heard.segments.append({2, 4, QStringLiteral("Yes, of course."), 0.8, {}});
    const Transcript retimed = WordTimings::retime(transcriptOf({"Yes of course", "  ...  "}), heard);
    const QList<TimedWord> expected{{2, 4, QStringLiteral("Yes"), 0.8},
                                    {2, 4, QStringLiteral("of"), 0.8},
                                    {2, 4, QStringLiteral("course"), 0.8}};
    EXPECT_EQ(retimed.turns[0].words, expected);
    // A turn without words gets an empty list, not an absent one.
    EXPECT_EQ(retimed.turns[1].words, QList<TimedWord>());
}

TEST(WordTimings, editScriptIsShortestAndKeepsTheCommonWordsInOrder)
{
    // Random sequences over a small alphabet, checked against the length of
    // their longest common subsequence by dynamic programming.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> a(random() % 40), b(random() % 40);
        for (int &x : a)
            x = int(random() % 4);
        for (int &x : b)
            x = int(random() % 4);
        std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j)
                lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        const EditScript script = EditScript::between(a, b);
        std::vector<int> keptA, keptB;
        for (size_t i = 0; i < a.size(); ++i)
            if (!script.removed[i])
                keptA.push_back(a[i]);
        for (size_t j = 0; j < b.size(); ++j)
            if (!script.inserted[j])
                keptB.push_back(b[j]);
        EXPECT_EQ(keptA, keptB);
        EXPECT_EQ(int(keptA.size()), lcs[a.size()][b.size()]);
    }
}

TEST(WordTimings, rangesFindEachWordNearThePreviousOne)
{
    const QString text = QStringLiteral("Well, I think so. ") + QString(50, u'x') + QStringLiteral(" far away");
    const QList<TimedWord> words{{0, 1, QStringLiteral(" Well"), {}},  {1, 2, QStringLiteral("think "), {}},
                                 {2, 3, QStringLiteral(" \n "), {}},   {3, 4, QStringLiteral(" far"), {}},
                                 {4, 5, QStringLiteral(" so"), {}},    {5, 6, QStringLiteral("missing"), {}}};
    const QList<std::optional<TextRange>> expected{TextRange{0, 4}, TextRange{8, 13}, std::nullopt,
                                                   std::nullopt,    TextRange{14, 16}, std::nullopt};
    EXPECT_EQ(WordTimings::ranges(words, text, 0), expected);

    // From a start past the text, nothing is found.
    EXPECT_EQ(WordTimings::ranges(words.mid(0, 1), text, 500), (QList<std::optional<TextRange>>{std::nullopt}));
    EXPECT_EQ(WordTimings::ranges(words.mid(1, 1), text, 9), (QList<std::optional<TextRange>>{std::nullopt}));
}

TEST(WordTimings, worthAListenShareCountsConfidencesBelowTheMark)
{
    Transcript t = transcriptOf({"a b", "c", "d"});
    EXPECT_EQ(WordTimings::worthAListenShare(t), std::nullopt);
    t.turns[0].words = QList<TimedWord>{{0, 1, "a", 0.69}, {1, 2, "b", std::nullopt}};
    t.turns[1].words = QList<TimedWord>{{2, 3, "c", 0.7}};
    EXPECT_EQ(WordTimings::worthAListenShare(t), 0.5);
    t.turns[2].words = QList<TimedWord>{{3, 4, "d", 0.9}, {4, 5, "e", 0.9}, {5, 6, "f", 0.9}};
    const double share = *WordTimings::worthAListenShare(t);
    EXPECT_DOUBLE_EQ(share, 0.2);
    EXPECT_FALSE(share > WordTimings::hardToHear);
}
