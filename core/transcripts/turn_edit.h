#pragma once

#include "core/study/excerpt.h"
#include "core/study/transcript.h"

#include <QList>
#include <QUuid>

namespace velmora {

// The outcome of correcting one turn.
struct TurnEdit {
    Transcript transcript;
    // The passages given, in the same order, placed anew or left as they were.
    QList<Excerpt> excerpts;
    // The ids of the passages whose wording changed, in the order of
    // `excerpts`.
    QList<QUuid> changed;
    // How many words the correction touched: 0 when nothing changed,
    // otherwise at least 1.
    int wordsChanged = 0;

    bool operator==(const TurnEdit &) const = default;
};

size_t qHash(const TurnEdit &edit, size_t seed = 0);

} // namespace velmora
