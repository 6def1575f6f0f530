#pragma once

#include <QString>

namespace velmora {

// One excerpt as the on-device model fills it in for a chunk.
struct GeneratedExcerpt {
    QString code;
    QString quote;
    int turn = 0;

    bool operator==(const GeneratedExcerpt &) const = default;
};

} // namespace velmora
