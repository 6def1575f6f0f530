#pragma once

#include "app/design/color_scheme.h"

#include <QColor>
#include <QtGlobal>

#include <optional>

namespace velmora {

// A pair of a light and a dark colour, resolved each time it is drawn in the
// colour scheme of that moment. Values are 0xRRGGBB in sRGB; the dark alpha
// falls back to the light one.
struct DynamicColor {
    quint32 light = 0;
    quint32 dark = 0;
    double alpha = 1;
    std::optional<double> darkAlpha;

    QColor resolve(ColorScheme scheme) const;

    bool operator==(const DynamicColor &) const = default;
};

} // namespace velmora
