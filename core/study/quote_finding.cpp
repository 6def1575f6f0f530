#include "core/study/quote_finding.h"

#include "core/study/hashing.h"

namespace velmora {

bool QuoteFinding::operator==(const QuoteFinding &other) const
{
    return kind == other.kind && (!hasTurn() || turn == other.turn);
}

size_t qHash(const QuoteFinding &finding, size_t seed) noexcept
{
    return hashing::combine(seed, static_cast<int>(finding.kind), finding.hasTurn() ? finding.turn : 0);
}

} // namespace velmora
