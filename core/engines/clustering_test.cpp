#include "core/engines/clustering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velmora {
namespace {

using Matrix = Clustering::Matrix;

TEST(ClusteringTest, CentresAndScalesToUnitLength)
{
    EXPECT_TRUE(Clustering::centred({}).isEmpty());
    const QList<Clustering::Vector> firstEmpty = {{}, {1, 2}};
    EXPECT_EQ(Clustering::centred(firstEmpty), firstEmpty);

    // Mean (2, 1): the differences are (-1, -1) and (1, 1).
    const QList<Clustering::Vector> centred = Clustering::centred({{1, 0}, {3, 2}});
    const double h = 1 / std::sqrt(2.0);
    ASSERT_EQ(centred.size(), 2);
    EXPECT_NEAR(centred[0][0], -h, 1e-12);
    EXPECT_NEAR(centred[0][1], -h, 1e-12);
    EXPECT_NEAR(centred[1][0], h, 1e-12);

    // Identical vectors centre to nothing, divided by 1e-9 instead of zero.
    for (const Clustering::Vector &v : Clustering::centred({{0.5, 0.5}, {0.5, 0.5}}))
        EXPECT_EQ(v, (Clustering::Vector{0, 0}));
}

TEST(ClusteringTest, SimilaritiesToTheFirstAreTheFirstRowOfTheCentredCosines)
{
    const QList<Clustering::Vector> vectors = {{1, 0, 2}, {3, 2, 0}, {0, 1, 1}, {2, 2, 2}, {1, 0, 2}};
    const QList<double> firstRow = Clustering::cosine(Clustering::centred(vectors)).first();
    const Clustering::Vector similarities = Clustering::centredSimilaritiesToFirst(vectors);
    ASSERT_EQ(similarities.size(), firstRow.size());
    for (qsizetype i = 0; i < firstRow.size(); ++i)
        EXPECT_NEAR(similarities[i], firstRow[i], 1e-12);
    EXPECT_TRUE(Clustering::centredSimilaritiesToFirst({}).isEmpty());
    EXPECT_EQ(Clustering::centredSimilaritiesToFirst({{}, {}}), (Clustering::Vector{0, 0}));
}

TEST(ClusteringTest, CosineIsTheDotProductOverTheCommonLength)
{
    EXPECT_TRUE(Clustering::cosine({}).isEmpty());
    const Matrix m = Clustering::cosine({{1, 2}, {3, 4}, {5}});
    EXPECT_EQ(m, (Matrix{{5, 11, 5}, {11, 25, 15}, {5, 15, 25}}));
}

TEST(ClusteringTest, AverageLinkageMergesTheClosestPairFirstAndTheEarliestOnATie)
{
    // Items 0-1 and 2-3 are equally close; the pair found first merges.
    const Matrix tie = {
        {1, 0.9, 0, 0},
        {0.9, 1, 0, 0},
        {0, 0, 1, 0.9},
        {0, 0, 0.9, 1},
    };
    EXPECT_EQ(Clustering::average(tie, 3), (Clustering::Labels{0, 0, 1, 2}));
    EXPECT_EQ(Clustering::average(tie, 2), (Clustering::Labels{0, 0, 1, 1}));

    // The group of item 0 is always 0, and groups keep the order of their
    // smallest member even when a later pair merges first.
    const Matrix later = {
        {1, 0.1, 0.2, 0.1},
        {0.1, 1, 0.1, 0.8},
        {0.2, 0.1, 1, 0.1},
        {0.1, 0.8, 0.1, 1},
    };
    EXPECT_EQ(Clustering::average(later, 3), (Clustering::Labels{0, 1, 2, 1}));
    // Average, not single, linkage: {1, 3} to {0} is 0.1, to {2} 0.1; {0} to
    // {2} is 0.2, so 0 and 2 join next.
    EXPECT_EQ(Clustering::average(later, 2), (Clustering::Labels{0, 1, 0, 1}));

    EXPECT_EQ(Clustering::average(later, 4), (Clustering::Labels{0, 1, 2, 3}));
    EXPECT_EQ(Clustering::average(later, 9), (Clustering::Labels{0, 1, 2, 3}));
    EXPECT_EQ(Clustering::average(later, 0), (Clustering::Labels{0, 0, 0, 0}));
    EXPECT_TRUE(Clustering::average(Matrix{}, 3).isEmpty());

    // Scores that are not numbers never compare greater: the first two merge.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Matrix unknown(3, QList<double>(3, nan));
    EXPECT_EQ(Clustering::average(unknown, 2), (Clustering::Labels{0, 0, 1}));
}

// Average linkage as plainly as it can be written: every step scores every
// pair of groups over all their members.
Clustering::Labels plainAverage(const Matrix &m, int k)
{
    QList<QList<int>> groups;
    for (int i = 0; i < m.size(); ++i)
        groups.append(QList<int>{i});
    while (groups.size() > std::max(k, 1)) {
        double best = -std::numeric_limits<double>::infinity();
        qsizetype bestA = 0, bestB = 1;
        for (qsizetype a = 0; a < groups.size(); ++a)
            for (qsizetype b = a + 1; b < groups.size(); ++b) {
                double sum = 0;
                for (int x : groups[a])
                    for (int y : groups[b])
                        sum += m[x][y];
                const double score = sum / double(groups[a].size() * groups[b].size());
                if (score > best) {
                    best = score;
                    bestA = a;
                    bestB = b;
                }
            }
        groups[bestA].append(groups[bestB]);
        groups.removeAt(bestB);
    }
    Clustering::Labels labels(m.size());
    for (qsizetype g = 0; g < groups.size(); ++g)
        for (int x : groups[g])
            labels[x] = int(g);
    return labels;
}

TEST(ClusteringTest, AverageForSeveralCountsGivesEachCountsOwnLabels)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> component(-1, 1);
    QList<Clustering::Vector> vectors;
    for (int i = 0; i < 30; ++i)
        vectors.append({component(random), component(random), component(random), component(random)});
    const Matrix similarity = Clustering::cosine(Clustering::centred(vectors));

    const QList<int> ks = {12, 5, 8, 1, 30};
    const QList<Clustering::Labels> together = Clustering::average(similarity, ks);
    ASSERT_EQ(together.size(), ks.size());
    for (qsizetype i = 0; i < ks.size(); ++i) {
        SCOPED_TRACE(ks[i]);
        EXPECT_EQ(together[i], Clustering::average(similarity, ks[i]));
        EXPECT_EQ(together[i], plainAverage(similarity, ks[i]));
    }
}

TEST(ClusteringTest, SilhouetteScoresSeparatedGroupsHighAndSinglesZero)
{
    const Matrix m = {
        {1, 0.8, 0, 0},
        {0.8, 1, 0, 0},
        {0, 0, 1, 0.6},
        {0, 0, 0.6, 1},
    };
    EXPECT_EQ(Clustering::silhouette(m, {0, 0, 0, 0}), -1);
    EXPECT_EQ(Clustering::silhouette({}, {}), -1);
    // Items 0, 1: a = 0.2, b = 1; items 2, 3: a = 0.4, b = 1.
    EXPECT_NEAR(Clustering::silhouette(m, {0, 0, 1, 1}), (0.8 + 0.8 + 0.6 + 0.6) / 4, 1e-12);
    // Items alone in their group count 0 but still divide the sum.
    EXPECT_NEAR(Clustering::silhouette(m, {0, 0, 1, 2}), (0.8 + 0.8) / 4, 1e-12);
    // Labels need not run from 0.
    EXPECT_NEAR(Clustering::silhouette(m, {7, 7, 3, 3}), 0.7, 1e-12);
}

} // namespace
} // namespace velmora
