#include "core/study/similarity.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

TEST(SimilarityTest, IsTwiceTheCommonSubsequenceOverBothLengths)
{
    struct Case {
        const char *name;
        std::vector<int> a, b;
        double expected;
    } cases[] = {
        {"identical", {1, 2, 3}, {1, 2, 3}, 1.0},
        {"reversed", {1, 2, 3}, {3, 2, 1}, 1.0 / 3.0},
        {"empty first", {}, {1, 2}, 0.0},
        {"empty second", {1, 2}, {}, 0.0},
        {"one word replaced in twenty", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 0.95},
        {"gaps allowed", {1, 9, 2, 9, 3}, {1, 2, 3}, 0.75},
        {"nothing shared", {1, 2}, {3, 4}, 0.0},
        {"repeats counted once each", {5, 5, 5}, {5}, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(similarity(c.a, c.b), c.expected);
    }
}

} // namespace
} // namespace velmora
