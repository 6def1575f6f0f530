#include "core/study/located_quote.h"

#include "core/study/hashing.h"

namespace velmora {

size_t qHash(const LocatedQuote &quote, size_t seed) noexcept
{
    return hashing::combine(seed, quote.finding, quote.turn, quote.words, quote.range);
}

} // namespace velmora
