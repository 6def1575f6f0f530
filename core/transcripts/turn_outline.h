#pragma once

#include <QString>

namespace velmora {

// A turn by its voice label, start and text, without word times: what
// choosing the interviewer looks at.
struct TurnOutline {
    QString speaker;
    double start = 0;
    QString text;

    bool operator==(const TurnOutline &) const = default;
};

size_t qHash(const TurnOutline &turn, size_t seed = 0);

} // namespace velmora
