#pragma once

#include <vector>

namespace velmora {

// Average-linkage agglomerative clustering over a full symmetric distance
// matrix, in O(n²) time with the nearest-neighbour chain.
class AverageLinkage {
public:
    struct Merge {
        int a = 0;
        int b = 0;
        float distance = 0;
    };

    // Every merge of the hierarchy, in ascending distance. `distances` is
    // n x n, row-major, and is used up.
    static std::vector<Merge> merges(std::vector<float> distances, int n);

    // Cluster labels 0, 1, ... (in order of first point) after merging while
    // the distance is at most `threshold`, then further until there are at
    // most `maxClusters`, but never below `minClusters`.
    static std::vector<int> cut(const std::vector<Merge> &merges, int n, double threshold, int minClusters,
                                int maxClusters);
};

} // namespace velmora
