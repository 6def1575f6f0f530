#include "core/transcripts/glossary.h"
#include "core/transcripts/number_wording.h"
#include "core/transcripts/spelled_number_format.h"
#include "core/transcripts/wording_suggestion.h"

#include "core/transcripts/testing/transcript_fixtures.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing_support::transcriptOf;

namespace {

QStringList replacements(const QList<WordingSuggestion> &suggestions)
{
    QStringList out;
    for (const WordingSuggestion &s : suggestions)
        out.append(s.found + QStringLiteral("→") + s.replacement);
    return out;
}

} // namespace

TEST(WordingSuggestion, idAndApplying)
{
    const WordingSuggestion s{12, 40, 3, QStringLiteral("Ana"), QStringLiteral("Anna")};
    EXPECT_EQ(s.id(), QStringLiteral("12:40:Anna"));

    const WordingSuggestion katarina{1, 0, 8, QStringLiteral("Katarina"), QStringLiteral("Katharina")};
    const struct {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"the text still reads what was found", "Katarina said yes", "Katharina said yes"},
        {"the text has changed since", "Karin said yes", "Karin said yes"},
        {"the range runs past the text", "Katarin", "Katarin"},
        {"empty text", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(katarina.applied(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ((WordingSuggestion{1, -1, 2, QString(), QStringLiteral("x")}).applied(QStringLiteral("ab")),
              QStringLiteral("ab"));
}

TEST(Glossary, alikeIsOneMinusTheEditDistanceOverTheLongerLength)
{
    EXPECT_DOUBLE_EQ(Glossary::alike(QStringLiteral("katarina"), QStringLiteral("katharina")), 1.0 - 1.0 / 9.0);
    EXPECT_EQ(Glossary::alike(QStringLiteral("same"), QStringLiteral("same")), 1.0);
    EXPECT_EQ(Glossary::alike(QString(), QStringLiteral("x")), 0.0);
    EXPECT_EQ(Glossary::alike(QStringLiteral("x"), QString()), 0.0);
    // Characters, not code units: an accented letter written with a
    // combining mark is one character.
    EXPECT_DOUBLE_EQ(Glossary::alike(QStringLiteral("e\u0301a"), QStringLiteral("xa")), 0.5);
}

TEST(Glossary, suggestsTheStudysSpellingOfNamesAndTerms)
{
    const QStringList terms{QStringLiteral(" Katharina "), QStringLiteral("Maria Lopez"), QStringLiteral("Ann"),
                            QStringLiteral("IBM")};
    const struct {
        const char *name;
        const char *text;
        QStringList expected;
    } cases[] = {
        {"a misspelling", "Katarina said yes", {"Katarina→Katharina"}},
        {"only the case differs", "katharina said yes", {"katharina→Katharina"}},
        {"exactly the term", "Katharina said yes", {}},
        {"short terms never", "Ann and IBM and Anne", {}},
        {"a two-word term takes the punctuation between", "I met Mario, Lopez there", {"Mario, Lopez→Maria Lopez"}},
        {"another first letter", "Matharina came", {}},
        {"too unlike", "Karl came", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replacements(Glossary::suggestions(transcriptOf({QString::fromUtf8(c.text)}), terms, 0.7)),
                  c.expected);
    }
    const QList<WordingSuggestion> found
        = Glossary::suggestions(transcriptOf({"So Katarina said"}), terms, 0.7);
    EXPECT_EQ(found, (QList<WordingSuggestion>{{1, 3, 8, QStringLiteral("Katarina"), QStringLiteral("Katharina")}}));
    EXPECT_TRUE(Glossary::suggestions(transcriptOf({"Katarina"}), {}, 0.7).isEmpty());
}

TEST(Glossary, anEarlierTermWinsOverlappingWordsAndResultsAreSortedByTurnAndPlace)
{
    // "Maria Lopes" would suit both terms; the first in the list claims it.
    const QStringList terms{QStringLiteral("Lopez"), QStringLiteral("Maria Lopez"), QStringLiteral("Marta")};
    const QList<WordingSuggestion> found
        = Glossary::suggestions(transcriptOf({"Maria Lopes and Marla", "Lopes"}), terms, 0.7);
    QList<std::pair<int, int>> places;
    for (const WordingSuggestion &s : found)
        places.append({s.turn, s.at});
    EXPECT_EQ(places, (QList<std::pair<int, int>>{{1, 0}, {1, 6}, {1, 16}, {2, 0}}));
    EXPECT_EQ(replacements(found), (QStringList{"Maria→Marta", "Lopes→Lopez", "Marla→Marta", "Lopes→Lopez"}));
}

TEST(NumberWording, looksLikeTimeNextToColonsPointsAndPercent)
{
    const QString text = QStringLiteral("at 10:30, 2.5 and 50% or 25");
    const struct {
        TextRange range;
        bool expected;
    } cases[] = {{{3, 5}, true}, {{6, 8}, true}, {{10, 11}, false}, {{12, 13}, true},
                 {{18, 20}, true}, {{25, 27}, false}, {{40, 44}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range.start);
        EXPECT_EQ(NumberWording::looksLikeTime(text, c.range), c.expected);
    }
}

TEST(NumberWording, spellsOutNumbersFromTenTo999)
{
    const Transcript t = transcriptOf({"in at 10:30 we had 25 people and 3 dogs, 50% and 2.5 kilos",
                                       "999 and 1000, then -12 and 1,000"});
    const QList<WordingSuggestion> found = NumberWording::suggestions(t, NumberStyle::words);
    // 10 and 30 stand in a time, 3 is below ten, 50 before a percent sign,
    // 2.5 is not a whole number, 1000 is too large and 1,000 not plain digits.
    EXPECT_EQ(replacements(found), (QStringList{"25→twenty-five", "999→nine hundred ninety-nine", "12→twelve"}));
    EXPECT_EQ(found[0], (WordingSuggestion{1, 19, 2, QStringLiteral("25"), QStringLiteral("twenty-five")}));

    const QList<WordingSuggestion> german
        = NumberWording::suggestions(transcriptOf({"wir waren 25"}, QStringLiteral("de")), NumberStyle::words);
    // Without the soft hyphens that the German rules put between the parts.
    EXPECT_EQ(replacements(german), (QStringList{"25→fünfundzwanzig"}));
    EXPECT_EQ(replacements(NumberWording::suggestions(transcriptOf({"wir waren fünfundzwanzig"}, QStringLiteral("de")),
                                                      NumberStyle::digits)),
              (QStringList{"fünfundzwanzig→25"}));
}

TEST(NumberWording, writesSpelledOutNumbersAsDigits)
{
    const struct {
        const char *name;
        const char *text;
        QStringList expected;
    } cases[] = {
        {"two words", "twenty five people came", {"twenty five→25"}},
        {"below ten stays a word", "seven came", {}},
        {"the cursor goes on after the run", "twenty five twenty came", {"twenty five→25", "twenty→20"}},
        {"hyphenated", "about forty-two of them", {"forty-two→42"}},
        {"capitals", "Ninety Nine", {"Ninety Nine→99"}},
        {"a phrase with digits is left", "twenty 5", {"twenty→20"}},
        {"plain words", "we went home", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replacements(NumberWording::suggestions(transcriptOf({QString::fromUtf8(c.text)}),
                                                          NumberStyle::digits)),
                  c.expected);
    }
}

TEST(NumberWording, noSuggestionsForChineseJapaneseOrKorean)
{
    for (const auto &[language, text] :
         {std::pair{QStringLiteral("ja-JP"), QStringLiteral("we had 25")},
          std::pair{QStringLiteral("zh"), QStringLiteral("we had 25")},
          std::pair{QStringLiteral("ko-KR"), QStringLiteral("we had 25")},
          std::pair{QStringLiteral("en"), QStringLiteral("我们有 25 个人")}}) {
        SCOPED_TRACE(language.toStdString());
        EXPECT_TRUE(NumberWording::suggestions(transcriptOf({text}, language), NumberStyle::words).isEmpty());
    }
    // Only the first three turns decide whether the text is CJK.
    EXPECT_TRUE(NumberWording::suggestions(transcriptOf({"we had 25", "yes", "我们有"}), NumberStyle::words).isEmpty());
    EXPECT_EQ(replacements(NumberWording::suggestions(transcriptOf({"we had 25", "yes", "no", "我们有"}),
                                                      NumberStyle::words)),
              (QStringList{"25→twenty-five"}));
}

TEST(SpelledNumberFormat, spellsOutAndReadsBackWholeTextsOnly)
{
    const SpelledNumberFormat english(QStringLiteral("en-US"));
    EXPECT_EQ(english.spellOut(42), QStringLiteral("forty-two"));
    EXPECT_EQ(english.read(QStringLiteral("forty-two")), 42.0);
    EXPECT_EQ(english.read(QStringLiteral("forty-two-people")), std::nullopt);
    EXPECT_EQ(english.read(QString()), std::nullopt);
}
