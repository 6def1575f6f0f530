#include "core/study/quote_locator.h"

#include "core/study/text_kit.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

Transcript transcriptOf(const QList<std::pair<int, QString>> &turns)
{
    Transcript transcript;
    transcript.language = QStringLiteral("en");
    for (const auto &[id, text] : turns) {
        Turn turn;
        turn.id = id;
        turn.speaker = id % 2 ? SpeakerRole::interviewer : SpeakerRole::participant;
        turn.text = text;
        transcript.turns.append(turn);
    }
    return transcript;
}

const Transcript clinic = transcriptOf({
    {1, QStringLiteral("So, tell me about your first week at the clinic.")},
    {2, QStringLiteral("Honestly \U0001F605, it was chaos. Nobody told me where anything was, and I didn\u2019t know who to "
                       "ask.")},
    {3, QStringLiteral("The night shifts were the hardest part of the whole job. I remember walking home at six in the "
                       "morning, completely exhausted and wondering why I ever signed up for it.")},
    {4, QStringLiteral("What made you stay?")},
    {5, QStringLiteral("My colleagues, really. Looking back, the night shifts were the hardest part of the job, but they "
                       "covered for me.")},
    {6, QStringLiteral("We kept the files concatenated at the caf\u00E9.")},
});

const Transcript twins = transcriptOf({
    {1, QStringLiteral("alpha beta gamma delta epsilon")},
    {2, QStringLiteral("alpha beta gamma delta epsilon")},
});

const Transcript tokyo = transcriptOf({
    {1, QStringLiteral("お仕事は？")},
    {2, QStringLiteral("東京都に住んでいます。毎日、電車で通勤しています。")},
});

struct Case {
    const char *name;
    const Transcript *transcript;
    QString quote;
    int claimed;
    QuoteFinding finding;
    // The located words, when the quote is located.
    std::optional<QString> words;
};

const Case cases[] = {
    {"empty", &clinic, QString(), 2, QuoteFinding::invented(), std::nullopt},
    {"punctuation only", &clinic, QStringLiteral("?! \u2026"), 2, QuoteFinding::invented(), std::nullopt},
    {"case, apostrophe and punctuation differ", &clinic, QStringLiteral("and i DIDN'T know, who to ask"), 2,
     QuoteFinding::exact(2), QStringLiteral("and I didn\u2019t know who to ask")},
    {"punctuation inside the stretch is kept", &clinic, QStringLiteral("chaos nobody told me"), 2,
     QuoteFinding::exact(2), QStringLiteral("chaos. Nobody told me")},
    {"exact elsewhere wins over near in the claimed turn", &clinic,
     QStringLiteral("the night shifts were the hardest part of the job"), 3, QuoteFinding::wrongTurn(5),
     QStringLiteral("the night shifts were the hardest part of the job")},
    {"only inside a longer word", &clinic, QStringLiteral("cat"), 6, QuoteFinding::invented(), std::nullopt},
    {"claimed turn that does not exist", &clinic, QStringLiteral("I didn't know who to ask"), 99,
     QuoteFinding::wrongTurn(2), QStringLiteral("I didn\u2019t know who to ask")},
    {"one word of twenty replaced", &clinic,
     QStringLiteral("I remember strolling home at six in the morning, completely exhausted and wondering why I ever "
                    "signed up for it"),
     3, QuoteFinding::near(3),
     QStringLiteral("I remember walking home at six in the morning, completely exhausted and wondering why I ever "
                    "signed up for it")},
    {"near enough for any turn but not for the claimed one", &clinic,
     QStringLiteral("I remember walking home at seven in the evening completely"), 3, QuoteFinding::nearOtherTurn(3),
     std::nullopt},
    {"end of one turn and start of the next", &clinic,
     QStringLiteral("I didn't know who to ask. The night shifts were the hardest"), 2, QuoteFinding::spansTurns(),
     std::nullopt},
    {"spanning by likeness", &clinic,
     QStringLiteral("I didn't know who to ask. The night shift were the hardest part of the whole job. I remember"), 2,
     QuoteFinding::spansTurns(), std::nullopt},
    {"made up", &clinic, QStringLiteral("the parking was a nightmare every single day"), 3, QuoteFinding::invented(),
     std::nullopt},
    {"equally near in two turns names the earlier", &twins, QStringLiteral("alpha beta gamma delta zeta"), 9,
     QuoteFinding::nearOtherTurn(1), std::nullopt},
    {"CJK without punctuation", &tokyo, QStringLiteral("毎日電車で通勤"), 2, QuoteFinding::exact(2),
     QStringLiteral("毎日、電車で通勤")},
    {"CJK starting inside a run", &tokyo, QStringLiteral("京都に住"), 1, QuoteFinding::wrongTurn(2),
     QStringLiteral("京都に住")},
    {"full-width forms", &clinic, QStringLiteral("ＷＨＡＴ made you stay"), 4, QuoteFinding::exact(4),
     QStringLiteral("What made you stay")},
    {"ligature", &clinic, QStringLiteral("your \uFB01rst week"), 1, QuoteFinding::exact(1),
     QStringLiteral("your first week")},
    {"combining accent", &clinic, QStringLiteral("at the cafe\u0301"), 6, QuoteFinding::exact(6),
     QStringLiteral("at the caf\u00E9")},
};

TEST(QuoteLocatorTest, FindsAndLocatesQuotes)
{
    const QuoteLocator::Index clinicIndex(clinic), twinsIndex(twins), tokyoIndex(tokyo);
    auto indexOf = [&](const Transcript *t) -> const QuoteLocator::Index & {
        return t == &clinic ? clinicIndex : t == &twins ? twinsIndex : tokyoIndex;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuoteLocator::Index &index = indexOf(c.transcript);
        EXPECT_EQ(index.find(c.quote, c.claimed), c.finding);
        EXPECT_EQ(QuoteLocator::find(c.quote, c.claimed, *c.transcript), c.finding);
        const std::optional<LocatedQuote> located = index.locate(c.quote, c.claimed);
        ASSERT_EQ(located.has_value(), c.words.has_value());
        if (!located)
            continue;
        EXPECT_EQ(located->finding, c.finding);
        EXPECT_EQ(located->turn, c.finding.turn);
        EXPECT_EQ(located->words, *c.words);
        // The range counts characters of the turn's text and holds the words.
        const QString text = c.transcript->turn(located->turn)->text;
        const qsizetype utf16 = text.indexOf(*c.words);
        ASSERT_GE(utf16, 0);
        EXPECT_EQ(located->range, TextKit::utf16ToCharacters(text, {utf16, utf16 + c.words->size()}));
        EXPECT_EQ(QuoteLocator::locate(c.quote, c.claimed, *c.transcript), located);
    }
}

TEST(QuoteLocatorTest, CountsPositionsInCharacters)
{
    // The emoji before the quote is two code units but one character.
    const std::optional<LocatedQuote> located = QuoteLocator::locate(QStringLiteral("it was chaos"), 2, clinic);
    ASSERT_TRUE(located);
    EXPECT_EQ(located->range, (TextRange{12, 24}));
}

TEST(QuoteLocatorTest, NumbersUnitsAcrossTheTranscript)
{
    const QuoteLocator::Index index(transcriptOf({{1, QStringLiteral("a b a")}, {2, QStringLiteral("b c!")}}));
    EXPECT_EQ(index.turns()[0].ids, (QList<int>{0, 1, 0}));
    EXPECT_EQ(index.turns()[1].ids, (QList<int>{1, 2}));
    EXPECT_EQ(index.wholeIDs(), (QList<int>{0, 1, 0, 1, 2}));
    EXPECT_EQ(index.whole().text(), QStringLiteral("a b a b c"));
    EXPECT_EQ(index.vocabulary().size(), 3);
    EXPECT_EQ(index.ids(Normalised(u"c x b y")), (QList<int>{2, -2, 1, -4}));
}

TEST(QuoteLocatorTest, BestWindow)
{
    using Window = QuoteLocator::Window;
    struct WindowCase {
        const char *name;
        std::vector<int> quote, target;
        double floor;
        Window window;
    } windowCases[] = {
        {"empty quote", {}, {1, 2}, 0, {0, 0, 0}},
        {"empty target", {1, 2}, {}, 0, {0, 0, 0}},
        {"target shorter than the quote is one window", {1, 2, 3}, {2, 3}, 0, {0.8, 0, 2}},
        {"earliest of equal windows", {1, 2, 9}, {1, 2, 5, 1, 2, 6}, 0, {4.0 / 6.0, 0, 3}},
        {"best window found", {4, 5, 6}, {1, 2, 4, 5, 6, 3}, 0.85, {1.0, 2, 5}},
        {"bound below the floor skips every window", {1, 2, 3, 4}, {1, 2, 7, 8, 9}, 0.85, {0, 0, 0}},
        {"a measured window may lie below the floor", {1, 2, 3}, {3, 2, 1}, 0.85, {1.0 / 3.0, 0, 3}},
    };
    for (const WindowCase &c : windowCases) {
        SCOPED_TRACE(c.name);
        const Window window = QuoteLocator::bestWindow(c.quote, c.target, c.floor);
        EXPECT_DOUBLE_EQ(window.ratio, c.window.ratio);
        EXPECT_EQ(window.start, c.window.start);
        EXPECT_EQ(window.end, c.window.end);
    }
}

TEST(QuoteLocatorTest, FoldedSpanOfUnits)
{
    const Normalised n(u"Hello, big world");
    const QList<TextRange> units = n.unitRanges();
    EXPECT_EQ(QuoteLocator::foldedSpan({1, 3}, units), (TextRange{6, 15}));
    EXPECT_EQ(QuoteLocator::foldedSpan({0, 1}, units), (TextRange{0, 5}));
    EXPECT_FALSE(QuoteLocator::foldedSpan({2, 4}, units));
    EXPECT_FALSE(QuoteLocator::foldedSpan({-1, 1}, units));
    EXPECT_FALSE(QuoteLocator::foldedSpan({3, 3}, units));
}

} // namespace
} // namespace velmora
