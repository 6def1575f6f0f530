#pragma once

#include "core/study/theme.h"

namespace velmora {

// A theme with the digit key that files under it, 1 to 9.
struct NumberedTheme {
    int number = 0;
    Theme theme;

    bool operator==(const NumberedTheme &) const = default;
};

} // namespace velmora
