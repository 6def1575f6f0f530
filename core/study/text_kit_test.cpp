#include "core/study/text_kit.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QString combining = QStringLiteral("e\u0301");         // e + combining acute
const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD"); // thumbs up, medium skin tone
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");

TEST(TextKitTest, CountsCharactersNotCodeUnits)
{
    struct Case {
        const char *name;
        QString text;
        QList<qsizetype> bounds;
    } cases[] = {
        {"empty", QString(), {0}},
        {"ascii", QStringLiteral("ab"), {0, 1, 2}},
        {"carriage return and line feed are one", QStringLiteral("a\r\nb"), {0, 1, 3, 4}},
        {"combining mark", "ca" + combining + "f", {0, 1, 2, 4, 5}},
        {"emoji with modifier", "a" + thumbsUp + "b", {0, 1, 5, 6}},
        {"family joined by zero-width joiners", family, {0, 8}},
        {"flag of two regional indicators", flag + "x", {0, 4, 5}},
        {"CJK", QStringLiteral("東京"), {0, 1, 2}},
        {"Hangul jamo", QStringLiteral("\u1100\u1161\u11A8!"), {0, 3, 4}},
        {"curly apostrophe", QStringLiteral("don\u2019t"), {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::characterBounds(c.text), c.bounds);
        EXPECT_EQ(TextKit::characterCount(c.text), c.bounds.size() - 1);
    }
}

TEST(TextKitTest, ConvertsBetweenCharactersAndCodeUnits)
{
    const QString text = "a" + thumbsUp + "b" + combining;
    // bounds: 0 a, 1 thumbs, 5 b, 6 é, 8 end
    struct Case {
        qsizetype utf16;
        qsizetype character;
    } toCharacter[] = {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {99, 4}, {-3, 0}};
    for (const auto &c : toCharacter) {
        SCOPED_TRACE(c.utf16);
        EXPECT_EQ(TextKit::utf16ToCharacter(text, c.utf16), c.character);
    }
    EXPECT_EQ(TextKit::characterToUtf16(text, 2), 5);
    EXPECT_EQ(TextKit::characterToUtf16(text, 4), 8);
    EXPECT_EQ(TextKit::characterToUtf16(text, 10), 8);
    EXPECT_EQ(TextKit::utf16ToCharacters(text, {2, 6}), (TextRange{1, 3}));
    EXPECT_EQ(TextKit::utf16ToCharacters(text, {6, 7}), (TextRange{3, 4}));
    EXPECT_EQ(TextKit::charactersToUtf16(text, {1, 3}), (TextRange{1, 6}));
    EXPECT_EQ(TextKit::characters(text), (QStringList{"a", thumbsUp, "b", combining}));
}

TEST(TextKitTest, EnumeratesOnlyWords)
{
    struct Case {
        const char *name;
        QString text;
        QStringList words;
    } cases[] = {
        {"punctuation and spaces left out", QStringLiteral("Hello, world!  Bye."), {"Hello", "world", "Bye"}},
        {"apostrophes inside words", QStringLiteral("don't don\u2019t"), {"don't", "don\u2019t"}},
        {"decimal number", QStringLiteral("it cost 3.50 then"), {"it", "cost", "3.50", "then"}},
        {"hyphen splits", QStringLiteral("state-of-the-art"), {"state", "of", "the", "art"}},
        {"combining mark stays in its word", "caf" + combining + " ok", {"caf" + combining, "ok"}},
        {"emoji is no word", "hi " + thumbsUp + " there", {"hi", "there"}},
        {"ligature", QStringLiteral("\uFB01ne day"), {"\uFB01ne", "day"}},
        {"only punctuation", QStringLiteral(" ... !? "), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found;
        for (const TextRange &range : TextKit::words(c.text))
            found.append(c.text.sliced(range.start, range.length()));
        EXPECT_EQ(found, c.words);
    }
    const QList<TextRange> ranges = TextKit::words("a " + thumbsUp + " bc");
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[1], (TextRange{7, 9}));
}

TEST(TextKitTest, SplitsSentencesCoveringTheText)
{
    struct Case {
        const char *name;
        QString text;
        QStringList sentences;
    } cases[] = {
        {"spaces stay with the sentence before", QStringLiteral("It rained. We stayed in!  Why?"),
         {"It rained. ", "We stayed in!  ", "Why?"}},
        {"no final stop", QStringLiteral("just a fragment"), {"just a fragment"}},
        {"ideographic full stop", QStringLiteral("雨です。寒い。"),
         {"雨です。", "寒い。"}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found;
        for (const TextRange &range : TextKit::sentences(c.text))
            found.append(c.text.sliced(range.start, range.length()));
        EXPECT_EQ(found, c.sentences);
    }
}

TEST(TextKitTest, NormalisesAndMapsCase)
{
    struct Case {
        const char *name;
        QString in, nfkc, lower, upper;
    } cases[] = {
        {"ligature", QStringLiteral("\uFB01"), QStringLiteral("fi"), QStringLiteral("\uFB01"), QStringLiteral("FI")},
        {"full-width", QStringLiteral("\uFF21\uFF11"), QStringLiteral("A1"), QStringLiteral("\uFF41\uFF11"),
         QStringLiteral("\uFF21\uFF11")},
        {"sharp s has a two-letter upper case", QStringLiteral("stra\u00DFe"), QStringLiteral("stra\u00DFe"),
         QStringLiteral("stra\u00DFe"), QStringLiteral("STRASSE")},
        {"dotted capital I lowers without a locale", QStringLiteral("\u0130"), QStringLiteral("\u0130"),
         QStringLiteral("i\u0307"), QStringLiteral("\u0130")},
        {"composes", combining, QStringLiteral("\u00E9"), combining, QStringLiteral("E\u0301")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::nfkc(c.in), c.nfkc);
        EXPECT_EQ(TextKit::toLower(c.in), c.lower);
        EXPECT_EQ(TextKit::toUpper(c.in), c.upper);
    }
    EXPECT_EQ(TextKit::nfc(combining), QStringLiteral("\u00E9"));
    EXPECT_EQ(TextKit::foldCase(QStringLiteral("Stra\u00DFe")), QStringLiteral("strasse"));
    EXPECT_EQ(TextKit::nfkc(QString()), QString());
}

TEST(TextKitTest, AnswersCharacterProperties)
{
    using N = TextKit::NumericType;
    struct Case {
        const char *name;
        char32_t scalar;
        bool alphabetic;
        N numeric;
        bool whiteSpace;
        bool upper;
        bool cased;
    } cases[] = {
        {"latin capital", U'A', true, N::none, false, true, true},
        {"accented small", U'\u00E9', true, N::none, false, false, true},
        {"digit", U'7', false, N::decimal, false, false, false},
        {"superscript two", U'\u00B2', false, N::digit, false, false, false},
        {"vulgar fraction", U'\u00BD', false, N::numeric, false, false, false},
        {"CJK ideograph is alphabetic", U'\u6771', true, N::none, false, false, false},
        {"ideographic ten is numeric", U'\u5341', true, N::numeric, false, false, false},
        {"combining acute", U'\u0301', false, N::none, false, false, false},
        {"no-break space", U'\u00A0', false, N::none, true, false, false},
        {"line separator", U'\u2028', false, N::none, true, false, false},
        {"emoji", U'\U0001F44D', false, N::none, false, false, false},
        {"roman numeral one is upper case", U'\u2160', true, N::numeric, false, true, true},
        {"arabic letter has no case", U'\u0627', true, N::none, false, false, false},
        {"title-case letter is cased, not upper case", U'\u01C5', true, N::none, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::isAlphabetic(c.scalar), c.alphabetic);
        EXPECT_EQ(TextKit::numericType(c.scalar), c.numeric);
        EXPECT_EQ(TextKit::isWhiteSpace(c.scalar), c.whiteSpace);
        EXPECT_EQ(TextKit::isUppercase(c.scalar), c.upper);
        EXPECT_EQ(TextKit::isCased(c.scalar), c.cased);
    }
    EXPECT_EQ(TextKit::firstScalar(thumbsUp), U'\U0001F44D');
    EXPECT_EQ(TextKit::firstScalar(QString()), 0u);
}

TEST(TextKitTest, TrimsWithEitherSet)
{
    using S = TextKit::Spaces;
    struct Case {
        const char *name;
        QString in;
        S set;
        QString out;
    } cases[] = {
        {"spaces and tabs", QStringLiteral(" \t x y \t"), S::spaces, QStringLiteral("x y")},
        {"line feed is no space", QStringLiteral("\nx\n"), S::spaces, QStringLiteral("\nx\n")},
        {"line feed is a newline", QStringLiteral("\r\nx\n"), S::spacesAndNewlines, QStringLiteral("x")},
        {"ideographic space", QStringLiteral("\u3000x\u3000"), S::spaces, QStringLiteral("x")},
        {"line and paragraph separators", QStringLiteral("\u2028x\u2029\u0085"), S::spacesAndNewlines,
         QStringLiteral("x")},
        {"only white space", QStringLiteral(" \n\t "), S::spacesAndNewlines, QString()},
        {"zero-width space is not white space", QStringLiteral("\u200Bx"), S::spacesAndNewlines,
         QStringLiteral("\u200Bx")},
        {"emoji kept whole", " " + thumbsUp + " ", S::spaces, thumbsUp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::trimmed(c.in, c.set), c.out);
    }
}

TEST(TextKitTest, FoldsCaseAccentsAndWidth)
{
    struct Case {
        const char *name;
        QString in;
        QString out;
        QList<qsizetype> origin;
    } cases[] = {
        {"ascii upper case", QStringLiteral("AbC"), QStringLiteral("abc"), {0, 1, 2}},
        {"precomposed accent", QStringLiteral("Caf\u00E9"), QStringLiteral("cafe"), {0, 1, 2, 3}},
        {"combining accent", "Caf" + combining, QStringLiteral("cafe"), {0, 1, 2, 3}},
        {"full-width letters", QStringLiteral("\uFF21\uFF42"), QStringLiteral("ab"), {0, 1}},
        {"half-width katakana", QStringLiteral("\uFF76"), QStringLiteral("\u30AB"), {0}},
        {"sharp s to two letters", QStringLiteral("a\u00DFb"), QStringLiteral("assb"), {0, 1, 1, 2}},
        {"ligature", QStringLiteral("\uFB01n"), QStringLiteral("fin"), {0, 0, 1}},
        {"dotted capital I", QStringLiteral("\u0130"), QStringLiteral("i"), {0}},
        {"emoji unchanged", "x" + thumbsUp, "x" + thumbsUp, {0, 1, 1, 1, 1}},
        {"CJK unchanged", QStringLiteral("東京"), QStringLiteral("東京"), {0, 1}},
        {"curly apostrophe stays", QStringLiteral("it\u2019s"), QStringLiteral("it\u2019s"), {0, 1, 2, 3}},
        {"no-break space is not folded to a space", QStringLiteral("a\u00A0b"), QStringLiteral("a\u00A0b"), {0, 1, 2}},
        {"line breaks kept", QStringLiteral("A\r\nB\u00C9"), QStringLiteral("a\r\nbe"), {0, 1, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FoldedText folded = TextKit::fold(c.in);
        EXPECT_EQ(folded.text, c.out);
        EXPECT_EQ(folded.origin, c.origin);
        EXPECT_EQ(folded.sourceBounds, TextKit::characterBounds(c.in));
        EXPECT_EQ(TextKit::folded(c.in), c.out);
    }
}

TEST(TextKitTest, FindsInsensitivelyOnWholeCharacters)
{
    struct Case {
        const char *name;
        QString text;
        QString needle;
        std::optional<TextRange> utf16;
    } cases[] = {
        {"accentless needle finds accent", QStringLiteral("le Caf\u00E9!"), QStringLiteral("cafe"), TextRange{3, 7}},
        {"accented needle finds combining form", "un caf" + combining + " noir", QStringLiteral("CAF\u00C9"),
         TextRange{3, 8}},
        {"full-width needle", QStringLiteral("say hello"), QStringLiteral("\uFF28\uFF25\uFF2C\uFF2C\uFF2F"),
         TextRange{4, 9}},
        {"needle ss finds sharp s", QStringLiteral("Stra\u00DFe"), QStringLiteral("strasse"), TextRange{0, 6}},
        {"half a sharp s is no match", QStringLiteral("Stra\u00DFe"), QStringLiteral("se"), std::nullopt},
        {"base letter alone does not match inside a cluster", "a" + thumbsUp, QStringLiteral("\U0001F44D"),
         std::nullopt},
        {"empty needle", QStringLiteral("abc"), QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::findInsensitive(c.text, c.needle), c.utf16);
    }
}

TEST(TextKitTest, DecodesOnlyWellFormedUtf8)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", QByteArray("hi"), QStringLiteral("hi")},
        {"two, three and four bytes", QByteArray("\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x91\x8D"),
         QStringLiteral("\u00E9\u6771\U0001F44D")},
        {"byte order mark kept", QByteArray("\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx")},
        {"lone continuation byte", QByteArray("a\x80"), std::nullopt},
        {"truncated sequence", QByteArray("\xE6\x9D"), std::nullopt},
        {"overlong slash", QByteArray("\xC0\xAF"), std::nullopt},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), std::nullopt},
        {"past U+10FFFF", QByteArray("\xF4\x90\x80\x80"), std::nullopt},
        {"Latin-1 byte", QByteArray("caf\xE9"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::decodeUtf8(c.bytes), c.text);
    }
}

} // namespace
} // namespace velmora
