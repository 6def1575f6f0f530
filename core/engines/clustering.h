#pragma once

#include <QList>

namespace velmora {

// Grouping of sentence vectors: centring, cosine similarity, average-linkage
// clustering into k groups and the silhouette score of a grouping. A
// similarity matrix has one row and one column per item; labels give each
// item the number of its group, 0 being the group of the first item.
class Clustering {
public:
    using Vector = QList<double>;
    using Matrix = QList<QList<double>>;
    using Labels = QList<int>;

    Clustering() = delete;

    // Each vector minus the mean of all, scaled to unit length (a length of
    // at most 1e-9 counts as 1e-9). Only the first vector's length counts.
    static QList<Vector> centred(const QList<Vector> &vectors);
    // The dot products of the first centred vector with each centred vector,
    // the first included: the first row of cosine(centred(vectors)), without
    // keeping a centred copy of every vector.
    static Vector centredSimilaritiesToFirst(const QList<Vector> &vectors);
    // Dot products of every pair over their common length.
    static Matrix cosine(const QList<Vector> &vectors);
    // Merges the closest pair of groups (mean similarity of their members,
    // the earliest pair on a tie) until at most max(k, 1) groups are left.
    static Labels average(const Matrix &similarity, int k);
    // The same merging, stopped at each of `ks` in turn: one labelling per k,
    // in the order given. Each merge is the one `average` makes, so the
    // labels for k equal average(similarity, k); the merges are made once.
    static QList<Labels> average(const Matrix &similarity, const QList<int> &ks);
    // Mean over all items of (b - a) / max(a, b), an item alone in its group
    // counting 0; -1 with fewer than two groups.
    static double silhouette(const Matrix &similarity, const Labels &labels);
};

} // namespace velmora
