#include "core/study/text_kit.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(TextKitRanges, clampedCutsToTheTextAndKeepsSurrogatePairsWhole)
{
    // U+1F600 takes the units 1..<3.
    const QString text = QString::fromUtf8("a\U0001F600b");
    const struct {
        const char *name;
        TextRange range;
        TextRange expected;
    } cases[] = {
        {"inside", {0, 1}, {0, 1}},
        {"a start beyond the end", {9, 12}, {4, 4}},
        {"a negative start", {-2, 1}, {0, 1}},
        {"an end before the start", {3, 1}, {3, 3}},
        {"a start inside the pair", {2, 4}, {1, 4}},
        {"an end inside the pair", {0, 2}, {0, 3}},
        {"both inside the pair", {2, 2}, {1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextKit::clamped(text, c.range), c.expected);
    }
    EXPECT_EQ(TextKit::clamped(QString(), {3, 5}), (TextRange{0, 0}));
}

TEST(TextKitRanges, splitAtWhiteSpaceDropsEmptyPieces)
{
    EXPECT_EQ(TextKit::splitAtWhiteSpace(QString::fromUtf8("  a\tb\n\u00A0c\u2029\u3000d  ")),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TextKit::splitAtWhiteSpace(QStringLiteral(" \r\n ")), QStringList());
    // A zero-width space is not white space.
    EXPECT_EQ(TextKit::splitAtWhiteSpace(QString::fromUtf8("a\u200Bb")), (QStringList{QString::fromUtf8("a\u200Bb")}));
    for (const char *text : {"  a\tb\n\u00A0c\u2029\u3000d  ", " \r\n ", "a\u200Bb", "", "one"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextKit::simplified(QString::fromUtf8(text)),
                  TextKit::splitAtWhiteSpace(QString::fromUtf8(text)).join(u' '));
    }
}
