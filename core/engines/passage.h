#pragma once

#include <QString>

#include <optional>

namespace velmora {

// One or two sentences of a participant's turn, the unit a question of the
// whole study is answered from.
struct Passage {
    // The code of the person who says it.
    QString participant;
    qint64 turn = 0;
    // The turn's start in the recording, in seconds.
    std::optional<double> start;
    QString text;

    bool operator==(const Passage &) const = default;
};

size_t qHash(const Passage &passage, size_t seed = 0);

} // namespace velmora
