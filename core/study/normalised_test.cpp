#include "core/study/normalised.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NormalisedTest, Folds)
{
    struct Case {
        const char *name;
        QString source;
        QString text;
        QList<qsizetype> origin; // empty: not checked unless the text is empty
        bool isCJK;
        QStringList units;
    } cases[] = {
        {"typographic apostrophe, shouting, doubled spaces", QStringLiteral("Don\u2019t STOP!!  now"),
         QStringLiteral("don't stop now"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16}, false,
         {"don't", "stop", "now"}},
        {"no space at either end", QStringLiteral("  Hello, world...  "), QStringLiteral("hello world"),
         {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}, false, {"hello", "world"}},
        {"ligature folds to two letters", QStringLiteral("\uFB01ne"), QStringLiteral("fine"), {0, 0, 1, 2}, false,
         {"fine"}},
        {"full-width letters and digits", QStringLiteral("\uFF28\uFF49 \uFF11\uFF12"), QStringLiteral("hi 12"),
         {0, 1, 2, 3, 4}, false, {"hi", "12"}},
        {"low line stays inside a unit", QStringLiteral("snake_case"), QStringLiteral("snake_case"), {}, false,
         {"snake_case"}},
        {"hyphens separate", QStringLiteral("state-of-the-art"), QStringLiteral("state of the art"), {}, false,
         {"state", "of", "the", "art"}},
        {"ascii single quotes kept", QStringLiteral("'word'"), QStringLiteral("'word'"), {}, false, {"'word'"}},
        {"typographic quotes: opening lost, closing an apostrophe", QStringLiteral("\u2018word\u2019"),
         QStringLiteral("word'"), {1, 2, 3, 4, 5}, false, {"word'"}},
        {"punctuation only", QStringLiteral(" ... !? \n"), QString(), {}, false, {}},
        {"one Japanese character makes it CJK", QStringLiteral("Hello world 東京"), QStringLiteral("helloworld東京"),
         {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13}, true,
         {"h", "e", "l", "l", "o", "w", "o", "r", "l", "d", "東", "京"}},
        {"Hangul is CJK", QStringLiteral("안녕 하세요"), QStringLiteral("안녕하세요"), {0, 1, 3, 4, 5}, true,
         {"안", "녕", "하", "세", "요"}},
        {"combining accent stays with its letter", QStringLiteral("Cafe\u0301 ok"), QStringLiteral("caf\u00E9 ok"),
         {0, 1, 2, 3, 4, 5, 6}, false, {"caf\u00E9", "ok"}},
        {"emoji with modifier is a separator", QStringLiteral("great \U0001F44D\U0001F3FD idea"),
         QStringLiteral("great idea"), {0, 1, 2, 3, 4, 5, 8, 9, 10, 11}, false, {"great", "idea"}},
        {"superscript digit becomes a digit", QStringLiteral("m\u00B2"), QStringLiteral("m2"), {0, 1}, false, {"m2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Normalised n(c.source);
        EXPECT_EQ(n.text(), c.text);
        if (!c.origin.isEmpty() || c.text.isEmpty()) {
            EXPECT_EQ(n.origin(), c.origin);
        }
        EXPECT_EQ(n.characterCount(), n.origin().size());
        EXPECT_EQ(n.isCJK(), c.isCJK);
        EXPECT_EQ(n.units(), c.units);
    }
}

TEST(NormalisedTest, FindsWholeUnits)
{
    struct Case {
        const char *name;
        QString haystack;
        QString needle;
        std::optional<TextRange> range;
    } cases[] = {
        {"an apostrophe follows", QStringLiteral("can't go"), QStringLiteral("can"), std::nullopt},
        {"second word, not inside the first", QStringLiteral("concat cat"), QStringLiteral("cat"), TextRange{7, 10}},
        {"inside a longer word only", QStringLiteral("concatenate"), QStringLiteral("cat"), std::nullopt},
        {"overlapping candidates are tried", QStringLiteral("aa a"), QStringLiteral("a"), TextRange{3, 4}},
        {"several words", QStringLiteral("I said: Don\u2019t stop now!"), QStringLiteral("don't STOP"),
         TextRange{7, 17}},
        {"low line is a word character", QStringLiteral("snake_case case"), QStringLiteral("case"), TextRange{11, 15}},
        {"CJK needs no boundaries", QStringLiteral("東京都に住む"), QStringLiteral("京都"), TextRange{1, 3}},
        {"empty needle", QStringLiteral("abc"), QStringLiteral("!!"), std::nullopt},
        {"empty haystack", QStringLiteral("..."), QStringLiteral("abc"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Normalised haystack(c.haystack);
        const Normalised needle(c.needle);
        EXPECT_EQ(haystack.wordRange(needle), c.range);
        EXPECT_EQ(haystack.containsWords(needle), c.range.has_value());
    }
}

TEST(NormalisedTest, MapsBackToTheSource)
{
    const QString source = QStringLiteral("  Hello, world...  ");
    const Normalised n(source);
    const std::optional<TextRange> range = n.originalRange(0, n.characterCount(), source);
    ASSERT_TRUE(range);
    EXPECT_EQ(source.sliced(range->start, range->length()), QStringLiteral("Hello, world"));
    EXPECT_EQ(n.originalRange(6, 11, source), (TextRange{9, 14}));

    struct Case {
        const char *name;
        qsizetype start, end;
    } refused[] = {{"empty", 3, 3}, {"backwards", 4, 2}, {"negative", -1, 2}, {"past the end", 2, 12}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(n.originalRange(c.start, c.end, source));
    }
    EXPECT_FALSE(n.originalRange(0, 2, u"other"));

    // Characters, not code units: the emoji before "idea" counts as one.
    const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD idea \uFB01ne");
    const Normalised e(emoji);
    EXPECT_EQ(e.text(), QStringLiteral("idea fine"));
    EXPECT_EQ(e.originalRange(5, 9, emoji), (TextRange{7, 10}));
    EXPECT_EQ(e.sourceUtf16({7, 10}), (TextRange{10, 13}));
}

} // namespace
} // namespace velmora
