#pragma once

#include <span>
#include <vector>

namespace velmora {

// A shortest edit script from one sequence of keys to another (Myers'
// difference in linear space): which positions of the old sequence are
// removed and which of the new one are inserted; every other position is
// kept, in order. Time in proportion to (n + m) · d for d edits, memory to
// n + m.
struct EditScript {
    std::vector<bool> removed;
    std::vector<bool> inserted;

    static EditScript between(std::span<const int> before, std::span<const int> after);

    bool operator==(const EditScript &) const = default;
};

} // namespace velmora
