#pragma once

#include <optional>

namespace velmora {

// How one answer is generated: greedy (repeatable) sampling or the model's
// own defaults, and an optional cap on the answer's tokens.
struct GenerationOptions {
    bool greedy = false;
    std::optional<int> maximumResponseTokens;

    bool operator==(const GenerationOptions &) const = default;
};

} // namespace velmora
