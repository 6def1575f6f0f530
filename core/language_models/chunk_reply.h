#pragma once

#include "core/language_models/ladder_step.h"
#include "core/language_models/proposed_code.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// A coding model's reply for one chunk: its proposals in the model's order
// (none when declined), the ladder step that produced them, and the
// description of the first failure on the way down, for diagnosis.
struct ChunkReply {
    QList<ProposedCode> codes;
    LadderStep step;
    std::optional<QString> error;
};

} // namespace velmora
