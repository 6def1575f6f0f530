/*
 * Checks how BestQuote::pick chooses among passages. Two builders make passages that carry just a
 * code, a state and a quote, and sentences of an exact word count and length, so that cases can
 * sit right on the limits of six words and 140 characters. The code of the chosen interview tells
 * which passage won.
 */
#include "app/inbox_codebook/best_quote.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

InterviewExcerpt item(const QString &code, ExcerptState state, const QString &quote)
{
    InterviewExcerpt made;
    made.interview.code = code;
    made.excerpt.state = state;
    made.excerpt.quote = quote;
    return made;
}

// n words, the first capitalised so that it starts a sentence, then `fill`
// letters to make the sentence `length` characters.
QString sentence(int words, qsizetype length, char fill = 'x')
{
    // The filler joins the last word, so the length grows while the word count stays. For
    // sentence(6, 140) the joined words take 11 characters, 128 letters follow and the full stop
    // makes 140. The length has to be at least twice the words, or the result is longer than
    // asked.
    QStringList pieces(words, QStringLiteral("w"));
    pieces[0] = QStringLiteral("W");
    QString made = pieces.join(QLatin1Char(' '));
    made += QString(length - made.size() - 1, QLatin1Char(fill)) + QLatin1Char('.');
    return made;
}

TEST(BestQuoteTest, PickPrefersKeptThenShortestQualifyingSentence)
{
    const ExcerptState kept = ExcerptState::kept;
    const ExcerptState suggested = ExcerptState::suggested;
    struct Case {
        const char *name;
        QList<InterviewExcerpt> items;
        std::optional<QString> text;
        QString from;
    };
    const QString six140 = sentence(6, 140);
    const QString six141 = sentence(6, 141);
    const QString five = QStringLiteral("One two three four five.");
    const QString kept120 = sentence(7, 120);
    const QString suggested40 = sentence(6, 40);
    // Where no sentence qualifies, the expected text comes from the first item even if a later one
    // is kept. In the last case the line break ends the first sentence, which leaves five words
    // and then two, both under six.
    const Case cases[] = {
        {"no items", {}, std::nullopt, {}},
        {"six words and 140 characters qualify", {item("P1", suggested, five), item("P2", suggested, six140)}, six140, "P2"},
        {"141 characters do not", {item("P1", suggested, five), item("P2", suggested, six141)}, five, "P1"},
        {"a kept 120 beats a suggested 40", {item("P1", suggested, suggested40), item("P2", kept, kept120)}, kept120, "P2"},
        {"shortest of the suggestions",
         {item("P1", suggested, kept120), item("P2", ExcerptState::notFiled, suggested40)}, suggested40, "P2"},
        {"equal lengths: the first met",
         {item("P1", suggested, suggested40 + " " + sentence(6, 40, 'y')), item("P2", suggested, sentence(6, 40, 'z'))},
         suggested40, "P1"},
        {"fallback to the first item's first sentence, even a suggestion",
         {item("P1", suggested, "  Too short.  And this. "), item("P2", kept, "Also short.")}, "Too short.", "P1"},
        {"a quote of spaces and tabs kept as stored", {item("P1", suggested, " \t "), item("P2", kept, "No.")}, " \t ", "P1"},
        // A tab joins two words, so six pieces count five.
        {"a tab joins two words", {item("P1", suggested, "Short."), item("P2", kept, "one two\tthree four five six.")},
         "Short.", "P1"},
        {"a line break joins words too",
         {item("P1", suggested, "Short."), item("P2", kept, "one two three four five\nsix seven")}, "Short.", "P1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BestQuote::Choice> choice = BestQuote::pick(c.items);
        // A mismatch stops the test here, so *c.text is read below only when both sides hold a
        // value.
        ASSERT_EQ(choice.has_value(), c.text.has_value());
        if (!choice)
            continue;
        EXPECT_EQ(choice->text, *c.text);
        EXPECT_EQ(choice->interview.code, c.from);
    }
}

TEST(BestQuoteTest, PickCountsCharactersAsTheReaderSeesThem)
{
    // 139 characters and a kept line break make 140: it qualifies; one more
    // character does not.
    const QString withBreak = sentence(6, 139) + QLatin1Char('\n');
    // The W gives way to an e with a separate accent, one character to the reader but two code
    // units, so a limit on QString::size() would turn this sentence away.
    const QString combining = sentence(6, 140).replace(0, 1, QStringLiteral("e\u0301"));
    struct Case {
        const char *name;
        QString quote;
        bool qualifies;
    };
    const Case cases[] = {
        {"a kept line break is counted", withBreak + "Next bit.", true},
        {"a line break past 140 is too many", sentence(6, 140) + "\nNext bit.", false},
        // The accent makes 141 code units but 140 characters.
        {"a combining mark counts once", combining, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "Short." has one word and can win by the fallback only, so P1 means that the kept quote
        // was turned away.
        const QList<InterviewExcerpt> items = {item("P1", ExcerptState::suggested, "Short."),
                                               item("P2", ExcerptState::kept, c.quote)};
        const std::optional<BestQuote::Choice> choice = BestQuote::pick(items);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->interview.code, c.qualifies ? "P2" : "P1");
    }
}

} // namespace
} // namespace velmora
