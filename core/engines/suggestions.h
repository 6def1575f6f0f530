#pragma once

#include "core/study/excerpt.h"

#include <QList>

namespace velmora {

// What suggesting found in one transcript: the placed excerpts in the order
// they were accepted, the stretches of turns the model declined to code, and
// counts of what was thrown away.
struct Suggestions {
    QList<Excerpt> excerpts;
    // First to last turn id of each declined stretch; no duplicates,
    // ascending by first turn id.
    QList<Excerpt::TurnRange> declinedTurns;
    // Proposed quotes that could not be placed in the transcript.
    int droppedQuotes = 0;
    // Labels emptied because they were written in the wrong script.
    int wrongScriptLabels = 0;
    // How many chunks one run of the transcript was cut into.
    int chunks = 0;

    bool operator==(const Suggestions &) const = default;
};

} // namespace velmora
