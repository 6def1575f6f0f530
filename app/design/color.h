#pragma once

#include <QColor>

namespace velmora {

// The view colours: each is its palette colour resolved in the shared
// appearance at the moment it is asked for. Read them while painting, never
// keep them, so a change of light, dark or contrast shows at the next paint.
namespace Color {

QColor accentInk();      // Palette::accent
QColor keptGround();     // Palette::keptGround
QColor suggestedInk();   // Palette::suggested
QColor paper();          // Palette::paper
QColor sidebarGround();  // Palette::sidebar
QColor card();           // Palette::card
QColor ink();            // Palette::text
QColor ink2();           // Palette::text2
QColor hairline();       // Palette::hairline
QColor chip();           // Palette::chip
QColor needsYou();       // Palette::needsYou
QColor needsYouGround(); // Palette::needsYouGround
QColor onAccent();       // Palette::onAccent
// Secondary text: Palette::muted() for the contrast setting of this moment.
QColor muted();

} // namespace Color

} // namespace velmora
