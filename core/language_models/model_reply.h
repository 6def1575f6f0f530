#pragma once

#include "core/language_models/ladder_step.h"
#include "core/language_models/model_answer.h"

#include <QString>

#include <optional>

namespace velmora {

// A theme model's reply: the parsed answer (absent when the model refused,
// was stopped, or wrote nothing that fits), the ladder step that produced
// it, its cost in US dollars where known, and a note on a reply without a
// usable answer.
struct ModelReply {
    std::optional<ModelAnswer> answer;
    LadderStep step;
    std::optional<double> costUSD;
    std::optional<QString> note;
};

} // namespace velmora
