#include "core/study/study_match.h"

#include "core/study/hashing.h"

namespace velmora {

QString StudyMatch::id() const
{
    return QStringLiteral("%1-%2-%3").arg(interview).arg(turn).arg(offset);
}

size_t qHash(const StudyMatch &match, size_t seed)
{
    return hashing::combine(seed, match.interview, match.turn, static_cast<int>(match.speaker), match.start,
                            match.offset, match.length, match.context, match.contextRange);
}

} // namespace velmora
