#include "core/study/text_range.h"

#include "core/study/hashing.h"

namespace velmora {

size_t qHash(const TextRange &range, size_t seed) noexcept
{
    return hashing::combine(seed, range.start, range.end);
}

} // namespace velmora
