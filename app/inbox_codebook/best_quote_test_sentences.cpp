/*
 * Checks what BestQuote::sentences returns for a table of texts: the pieces in order, spaces and
 * tabs cut from their ends, blank ones dropped.
 */
#include "app/inbox_codebook/best_quote.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BestQuoteTest, SentencesInOrderTrimmedOfSpacesOnly)
{
    struct Case {
        const char *name;
        QString text;
        QStringList sentences;
    };
    // Blank texts give an empty list, not one empty sentence. The ellipsis before a small letter
    // does not end a sentence, so that text stays in one piece, and a wide space such as U+2003 is
    // trimmed like an ordinary one.
    const Case cases[] = {
        {"empty", "", {}},
        {"spaces and tabs only", " \t  ", {}},
        {"no full stop", "we just got on with it", {"we just got on with it"}},
        {"two sentences", "It was late. We slept in the car.", {"It was late.", "We slept in the car."}},
        {"question and answer", "Why? Because nobody asked.", {"Why?", "Because nobody asked."}},
        {"spaces and tabs around", "\t  It was late.  \t", {"It was late."}},
        // A line break ends a sentence and stays on it; only horizontal
        // space is trimmed.
        {"line break kept", "First line\nsecond line.", {"First line\n", "second line."}},
        {"no-break space trimmed", QStringLiteral("\u00A0Late.\u2003"), {"Late."}},
        {"ellipsis inside", QStringLiteral("Well… then we left."), {QStringLiteral("Well… then we left.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BestQuote::sentences(c.text), c.sentences);
    }
}

} // namespace
} // namespace velmora
