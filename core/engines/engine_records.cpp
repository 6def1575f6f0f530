// Hashing of the engines' records that are never stored.
#include "core/engines/cited_excerpt.h"
#include "core/engines/claim_result.h"
#include "core/engines/claim_status.h"
#include "core/engines/passage.h"
#include "core/engines/study_interview.h"
#include "core/study/hashing.h"

namespace velmora {

size_t qHash(const CitedExcerpt &cited, size_t seed)
{
    return hashing::combine(seed, cited.participant, cited.excerpt);
}

size_t qHash(const StudyInterview &interview, size_t seed)
{
    return hashing::combine(seed, interview.participant, interview.transcript, interview.persons);
}

size_t qHash(const ClaimStatus &status, size_t seed)
{
    return hashing::combine(seed, status.kind, status.quotation, status.participant, status.excerptCode);
}

size_t qHash(const ClaimResult &result, size_t seed)
{
    return hashing::combine(seed, result.claim, result.status);
}

size_t qHash(const Passage &passage, size_t seed)
{
    return hashing::combine(seed, passage.participant, passage.turn, passage.start, passage.text);
}

} // namespace velmora
