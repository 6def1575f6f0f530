#pragma once

#include "core/study/turn.h"

namespace velmora {

// The words of one interview: its language, the research question it was
// made for, and its turns in spoken order.
struct Transcript {
    // Stored under the short key "lang".
    QString language;
    QString question;
    QList<Turn> turns;

    // The first turn whose id is `id`, if any.
    std::optional<Turn> turn(qint64 id) const;

    bool operator==(const Transcript &) const = default;
};

size_t qHash(const Transcript &transcript, size_t seed = 0);
void encode(JsonWriter &w, const Transcript &transcript);
void decode(JsonReader &r, Transcript &transcript);

} // namespace velmora
