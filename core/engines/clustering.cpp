#include "core/engines/clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velmora {

static constexpr double tinyLength = 1e-9;

QList<Clustering::Vector> Clustering::centred(const QList<Vector> &vectors)
{
    if (vectors.isEmpty() || vectors.first().isEmpty())
        return vectors;
    const qsizetype d = vectors.first().size();
    const double n = double(vectors.size());
    Vector mean(d, 0.0);
    for (const Vector &v : vectors) {
        const qsizetype common = std::min(d, v.size());
        for (qsizetype c = 0; c < common; ++c)
            mean[c] += v[c] / n;
    }
    QList<Vector> out;
    out.reserve(vectors.size());
    for (const Vector &v : vectors) {
        Vector centredVector(d);
        double squares = 0;
        for (qsizetype c = 0; c < d; ++c) {
            centredVector[c] = (c < v.size() ? v[c] : 0.0) - mean[c];
            squares += centredVector[c] * centredVector[c];
        }
        double length = std::sqrt(squares);
        if (!(length > tinyLength))
            length = tinyLength;
        for (double &x : centredVector)
            x /= length;
        out.append(std::move(centredVector));
    }
    return out;
}

Clustering::Matrix Clustering::cosine(const QList<Vector> &vectors)
{
    const qsizetype n = vectors.size();
    Matrix out(n, QList<double>(n, 0.0));
    for (qsizetype i = 0; i < n; ++i) {
        const double *a = vectors[i].constData();
        for (qsizetype j = i; j < n; ++j) {
            const double *b = vectors[j].constData();
            const qsizetype common = std::min(vectors[i].size(), vectors[j].size());
            double dot = 0;
            for (qsizetype c = 0; c < common; ++c)
                dot += a[c] * b[c];
            out[i][j] = dot;
            out[j][i] = dot;
        }
    }
    return out;
}

Clustering::Labels Clustering::average(const Matrix &similarity, int k)
{
    return average(similarity, QList<int>{k}).first();
}

QList<Clustering::Labels> Clustering::average(const Matrix &similarity, const QList<int> &ks)
{
    const qsizetype n = similarity.size();
    auto entry = [&](qsizetype x, qsizetype y) {
        return y < similarity[x].size() ? similarity[x][y] : 0.0;
    };

    // sums[a][b]: the sum of similarity (x, y) over x in cluster a and y in
    // cluster b, clusters named by the slot they started in. A merge adds
    // rows and columns, so each step costs the square of the cluster count
    // instead of the square of the item count.
    std::vector<std::vector<double>> sums(n, std::vector<double>(n));
    for (qsizetype x = 0; x < n; ++x)
        for (qsizetype y = 0; y < n; ++y)
            sums[x][y] = entry(x, y);
    std::vector<QList<int>> members(n);
    for (qsizetype x = 0; x < n; ++x)
        members[x] = {int(x)};
    // The live clusters in their order: by smallest member, since a merge
    // keeps the earlier cluster's place.
    std::vector<qsizetype> live(n);
    std::iota(live.begin(), live.end(), 0);

    auto labelsNow = [&] {
        Labels labels(n, 0);
        for (qsizetype position = 0; position < qsizetype(live.size()); ++position)
            for (int member : members[live[position]])
                labels[member] = int(position);
        return labels;
    };

    QList<qsizetype> order(ks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype l, qsizetype r) { return ks[l] > ks[r]; });

    QList<Labels> out(ks.size());
    for (qsizetype which : order) {
        const qsizetype target = std::max(ks[which], 1);
        while (qsizetype(live.size()) > target) {
            double best = -std::numeric_limits<double>::infinity();
            qsizetype bestA = 0;
            qsizetype bestB = 1;
            for (qsizetype a = 0; a < qsizetype(live.size()); ++a) {
                const std::vector<double> &row = sums[live[a]];
                const double sizeA = double(members[live[a]].size());
                for (qsizetype b = a + 1; b < qsizetype(live.size()); ++b) {
                    const double score = row[live[b]] / (sizeA * double(members[live[b]].size()));
                    if (score > best) {
                        best = score;
                        bestA = a;
                        bestB = b;
                    }
                }
            }
            const qsizetype a = live[bestA];
            const qsizetype b = live[bestB];
            members[a].append(members[b]);
            for (qsizetype c : live) {
                sums[a][c] += sums[b][c];
                sums[c][a] += sums[c][b];
            }
            live.erase(live.begin() + bestB);
        }
        out[which] = labelsNow();
    }
    return out;
}

double Clustering::silhouette(const Matrix &similarity, const Labels &labels)
{
    QList<int> distinct = labels;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < 2)
        return -1;

    const qsizetype n = labels.size();
    QList<int> group(n);
    QList<int> groupSize(distinct.size(), 0);
    for (qsizetype i = 0; i < n; ++i) {
        group[i] = int(std::lower_bound(distinct.cbegin(), distinct.cend(), labels[i]) - distinct.cbegin());
        ++groupSize[group[i]];
    }

    double total = 0;
    QList<double> distanceTo(distinct.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (groupSize[group[i]] < 2)
            continue;
        std::fill(distanceTo.begin(), distanceTo.end(), 0.0);
        for (qsizetype j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double s = j < similarity[i].size() ? similarity[i][j] : 0.0;
            distanceTo[group[j]] += 1 - s;
        }
        const double a = distanceTo[group[i]] / double(groupSize[group[i]] - 1);
        double b = std::numeric_limits<double>::infinity();
        for (qsizetype g = 0; g < distinct.size(); ++g)
            if (g != group[i])
                b = std::min(b, distanceTo[g] / double(groupSize[g]));
        double scale = std::max(a, b);
        if (!(scale > tinyLength))
            scale = tinyLength;
        total += (b - a) / scale;
    }
    return total / double(n);
}

} // namespace velmora
