/*
 * Checks BeforeAfter::lines with a table of sentence pairs: what comes back is a pair of lines,
 * before first, cut to the change plus as many unchanged words on each side as the context allows,
 * or both texts whole when no context is given.
 */
#include "app/inbox_codebook/before_after.h"

#include <utility>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BeforeAfterLines, CutsBothLinesToTheChangeWithTheContextAsked)
{
    struct Case {
        const char *name;
        QString before;
        QString now;
        std::optional<int> context;
        std::pair<QString, QString> lines;
    };
    const QString longBefore = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    const QString longNow = QStringLiteral("one two three four five six SEVEN eight nine ten eleven twelve");
    // In the long pair only the seventh word differs, so a context of five keeps words two to six
    // and eight to twelve and drops just "one". Where words are added at the end, the before line
    // has no changed word and is its last three.
    const Case cases[] = {
        {"one middle word, one word around it", QStringLiteral("we slept in the car"), QStringLiteral("we slept at the car"), 1,
         {QStringLiteral("slept in the"), QStringLiteral("slept at the")}},
        {"at most five words each side", longBefore, longNow, 5,
         {QStringLiteral("two three four five six seven eight nine ten eleven twelve"),
          QStringLiteral("two three four five six SEVEN eight nine ten eleven twelve")}},
        {"words added at the end", QStringLiteral("a b c d e"), QStringLiteral("a b c d e f g"), 3,
         {QStringLiteral("c d e"), QStringLiteral("c d e f g")}},
        {"the same words keep their spacing", QStringLiteral("a  b c"), QStringLiteral("a b  c"), 3,
         {QStringLiteral("a  b c"), QStringLiteral("a b  c")}},
        {"without a context both whole", longBefore, longNow, std::nullopt, {longBefore, longNow}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeforeAfter::lines(c.before, c.now, c.context), c.lines);
    }
}

} // namespace
} // namespace velmora
