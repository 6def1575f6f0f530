#pragma once

#include "app/reader/passage_mark.h"

namespace velmora {

// A passage's label in the margin and the page y where it starts.
struct PlacedLabel {
    PassageMark mark;
    double y = 0;
    // How far below y a kept passage's theme line starts: under its name as
    // the name wraps.
    double lineOffset = 18;

    bool operator==(const PlacedLabel &) const = default;
};

} // namespace velmora
