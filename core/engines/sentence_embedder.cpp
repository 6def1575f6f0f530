#include "core/engines/sentence_embedder.h"

#include <algorithm>

namespace velmora {

bool SentenceEmbedder::fits(const std::optional<QList<Vector>> &vectors, qsizetype count)
{
    if (!vectors || vectors->size() != count)
        return false;
    if (vectors->isEmpty())
        return true;
    const qsizetype length = vectors->first().size();
    return std::all_of(vectors->cbegin(), vectors->cend(), [&](const Vector &v) { return v.size() == length; });
}

} // namespace velmora
