#include "app/design/dynamic_color.h"

namespace velmora {

QColor DynamicColor::resolve(ColorScheme scheme) const
{
    const bool dark = scheme == ColorScheme::dark;
    const quint32 value = dark ? this->dark : light;
    const double opacity = dark ? darkAlpha.value_or(alpha) : alpha;
    return QColor::fromRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
                            float((value & 0xFF) / 255.0), float(opacity));
}

} // namespace velmora
