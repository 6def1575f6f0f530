#include "core/engines/clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velmora {

static constexpr double tinyLength = 1e-9;

// The mean of the vectors over the first one's length.
static Clustering::Vector meanOf(const QList<Clustering::Vector> &vectors)
{
    const qsizetype d = vectors.first().size();
    Clustering::Vector mean(d, 0.0);
    double *sum = mean.data();
    for (const Clustering::Vector &v : vectors) {
        const double *x = v.constData();
        const qsizetype common = std::min(d, v.size());
        for (qsizetype c = 0; c < common; ++c)
            sum[c] += x[c];
    }
    const double n = double(vectors.size());
    for (double &component : mean)
        component /= n;
    return mean;
}

static double lengthOf(double squares)
{
    const double length = std::sqrt(squares);
    return length > tinyLength ? length : tinyLength;
}

static Clustering::Vector centredOne(const Clustering::Vector &v, const Clustering::Vector &mean)
{
    const qsizetype d = mean.size();
    Clustering::Vector out(d);
    double squares = 0;
    for (qsizetype c = 0; c < d; ++c) {
        out[c] = (c < v.size() ? v[c] : 0.0) - mean[c];
        squares += out[c] * out[c];
    }
    const double length = lengthOf(squares);
    for (double &x : out)
        x /= length;
    return out;
}

QList<Clustering::Vector> Clustering::centred(const QList<Vector> &vectors)
{
    if (vectors.isEmpty() || vectors.first().isEmpty())
        return vectors;
    const Vector mean = meanOf(vectors);
    QList<Vector> out;
    out.reserve(vectors.size());
    for (const Vector &v : vectors)
        out.append(centredOne(v, mean));
    return out;
}

// A dot product in four running sums, which the compiler can keep in
// vector registers.
static double dot(const double *a, const double *b, qsizetype length)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    qsizetype c = 0;
    for (; c + 4 <= length; c += 4) {
        s0 += a[c] * b[c];
        s1 += a[c + 1] * b[c + 1];
        s2 += a[c + 2] * b[c + 2];
        s3 += a[c + 3] * b[c + 3];
    }
    for (; c < length; ++c)
        s0 += a[c] * b[c];
    return (s0 + s1) + (s2 + s3);
}

Clustering::Vector Clustering::centredSimilaritiesToFirst(const QList<Vector> &vectors)
{
    if (vectors.isEmpty())
        return {};
    if (vectors.first().isEmpty())
        return Vector(vectors.size(), 0.0);
    const Vector mean = meanOf(vectors);
    const Vector first = centredOne(vectors.first(), mean);
    const qsizetype d = mean.size();
    const double *m = mean.constData();
    const double *f = first.constData();
    Vector out;
    out.reserve(vectors.size());
    for (const Vector &v : vectors) {
        const double *x = v.constData();
        const qsizetype common = std::min(d, v.size());
        double squares[2] = {0, 0};
        double products[2] = {0, 0};
        qsizetype c = 0;
        for (; c + 2 <= common; c += 2) {
            const double a = x[c] - m[c];
            const double b = x[c + 1] - m[c + 1];
            squares[0] += a * a;
            squares[1] += b * b;
            products[0] += a * f[c];
            products[1] += b * f[c + 1];
        }
        for (; c < d; ++c) {
            const double a = (c < common ? x[c] : 0.0) - m[c];
            squares[0] += a * a;
            products[0] += a * f[c];
        }
        out.append((products[0] + products[1]) / lengthOf(squares[0] + squares[1]));
    }
    return out;
}

Clustering::Matrix Clustering::cosine(const QList<Vector> &vectors)
{
    const qsizetype n = vectors.size();
    Matrix out(n, QList<double>(n, 0.0));
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i; j < n; ++j) {
            const double product = dot(vectors[i].constData(), vectors[j].constData(),
                                       std::min(vectors[i].size(), vectors[j].size()));
            out[i][j] = product;
            out[j][i] = product;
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
