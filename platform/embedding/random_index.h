#pragma once

#include <QtGlobal>

#include <cstddef>

namespace velmora {

// Random indexing: each feature stands for a few signed slots of a fixed
// width, drawn from its 64-bit key so that every run draws the same, and a
// word's context is the sum of the signatures of what it is used with.
namespace RandomIndex {

// Calls `take(slot, negative)` for each of the `length` slots of a key's
// signature, each slot below `width`.
template <typename Take>
void signature(quint64 key, size_t length, size_t width, Take take)
{
    for (size_t i = 0; i < length; ++i) {
        key = key * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull;
        take(size_t((key >> 32) % width), (key >> 63) != 0);
    }
}

} // namespace RandomIndex

} // namespace velmora
