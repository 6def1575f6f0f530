#pragma once

#include "app/design/color_scheme.h"

#include <QPalette>

namespace velmora {

// What the standard widgets (menus, tooltips, scroll bars, check boxes,
// pickers, message boxes) draw with, made from the view colours so that none
// keeps the toolkit's own look: one palette for each of light, dark and
// increased contrast, and the application style.
namespace ApplicationLook {

QPalette palette(ColorScheme scheme, bool increasedContrast);

// Gives the application its style and the palette of the shared appearance,
// and renews the palette whenever the appearance changes.
void install();

} // namespace ApplicationLook

} // namespace velmora
