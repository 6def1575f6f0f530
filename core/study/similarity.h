#pragma once

#include <span>

namespace velmora {

// How alike two sequences of unit numbers are: twice the length of their
// longest common subsequence over the sum of their lengths, 0 when either is
// empty. Memory in proportion to |b|, time to |a|·|b|.
double similarity(std::span<const int> a, std::span<const int> b);

} // namespace velmora
