#pragma once

#include <optional>

namespace velmora {

// How a diarizer is to work. Only what the program sets is here; every other
// parameter is the engine's own and comes from its model folder.
struct DiarizerConfig {
    struct Clustering {
        // The exact number of voices; without it the engine's clustering
        // decides how many there are.
        std::optional<int> numSpeakers;
        bool operator==(const Clustering &) const = default;
    };

    Clustering clustering;

    bool operator==(const DiarizerConfig &) const = default;
};

} // namespace velmora
