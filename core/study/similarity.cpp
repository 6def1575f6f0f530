#include "core/study/similarity.h"

#include <algorithm>
#include <vector>

namespace velmora {

double similarity(std::span<const int> a, std::span<const int> b)
{
    if (a.empty() || b.empty())
        return 0;
    std::vector<int> previous(b.size() + 1, 0);
    std::vector<int> current(b.size() + 1, 0);
    for (const int x : a) {
        current[0] = 0;
        for (size_t j = 0; j < b.size(); ++j)
            current[j + 1] = x == b[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        std::swap(previous, current);
    }
    return 2.0 * previous[b.size()] / static_cast<double>(a.size() + b.size());
}

} // namespace velmora
