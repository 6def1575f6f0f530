#include "platform/diarization/average_linkage.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velmora {

std::vector<AverageLinkage::Merge> AverageLinkage::merges(std::vector<float> d, int n)
{
    std::vector<Merge> out;
    if (n < 2)
        return out;
    out.reserve(size_t(n - 1));
    std::vector<int> size(n, 1);
    std::vector<bool> active(n, true);
    std::vector<int> chain;
    chain.reserve(n);
    int remaining = n;
    auto at = [&](int i, int j) -> float & { return d[size_t(i) * n + j]; };

    while (remaining > 1) {
        if (chain.empty()) {
            for (int i = 0; i < n; ++i) {
                if (active[i]) {
                    chain.push_back(i);
                    break;
                }
            }
        }
        const int top = chain.back();
        const int previous = chain.size() > 1 ? chain[chain.size() - 2] : -1;
        // The nearest active cluster; the previous link wins ties so that
        // the chain ends in a reciprocal pair.
        int nearest = previous;
        float best = previous >= 0 ? at(top, previous) : std::numeric_limits<float>::infinity();
        for (int j = 0; j < n; ++j) {
            if (!active[j] || j == top)
                continue;
            if (at(top, j) < best) {
                best = at(top, j);
                nearest = j;
            }
        }
        if (nearest != previous) {
            chain.push_back(nearest);
            continue;
        }
        chain.pop_back();
        chain.pop_back();
        const int keep = std::min(top, previous), gone = std::max(top, previous);
        out.push_back({keep, gone, best});
        // Lance-Williams update for average linkage.
        const float wa = float(size[keep]), wb = float(size[gone]);
        for (int k = 0; k < n; ++k) {
            if (!active[k] || k == keep || k == gone)
                continue;
            const float merged = (wa * at(keep, k) + wb * at(gone, k)) / (wa + wb);
            at(keep, k) = merged;
            at(k, keep) = merged;
        }
        size[keep] += size[gone];
        active[gone] = false;
        --remaining;
    }
    std::stable_sort(out.begin(), out.end(), [](const Merge &x, const Merge &y) { return x.distance < y.distance; });
    return out;
}

std::vector<int> AverageLinkage::cut(const std::vector<Merge> &merges, int n, double threshold, int minClusters,
                                     int maxClusters)
{
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    int clusters = n;
    for (const Merge &m : merges) {
        if (clusters <= std::max(1, minClusters))
            break;
        if (m.distance > threshold && clusters <= maxClusters)
            break;
        parent[find(m.b)] = find(m.a);
        --clusters;
    }
    std::vector<int> labels(n, -1), ids(n, -1);
    int next = 0;
    for (int i = 0; i < n; ++i) {
        const int root = find(i);
        if (ids[root] < 0)
            ids[root] = next++;
        labels[i] = ids[root];
    }
    return labels;
}

} // namespace velmora
