#pragma once

#include <QColor>

namespace velmora {

// How far apart two colours read as text and ground: the ratio of their
// relative luminances (each plus 0.05), from 1 for the same colour to 21 for
// black on white. Body text needs at least 4.5.
namespace Contrast {
double luminance(const QColor &color);
double ratio(const QColor &a, const QColor &b);
} // namespace Contrast

} // namespace velmora
