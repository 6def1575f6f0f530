#pragma once

#include "app/design/dynamic_color.h"

#include <optional>

namespace velmora {

// Every colour Velmora draws with: fifteen named pairs of a light and a dark
// value. Views use them through `Color`, which resolves them in the current
// appearance; code that keeps its own colours (text layouts) resolves them
// itself at the moment it lays out or paints.
namespace Palette {

constexpr DynamicColor dynamic(quint32 light, quint32 dark, double alpha = 1,
                               std::optional<double> darkAlpha = std::nullopt)
{
    return DynamicColor{light, dark, alpha, darkAlpha};
}

inline constexpr DynamicColor accent = dynamic(0x2B635B, 0x6FB3A6);
inline constexpr DynamicColor keptGround = dynamic(0x2B635B, 0x6FB3A6, 0.10, 0.15);
inline constexpr DynamicColor keptGroundStrong = dynamic(0x2B635B, 0x6FB3A6, 0.20, 0.30);
inline constexpr DynamicColor suggested = dynamic(0x8F897D, 0x77736B);
inline constexpr DynamicColor paper = dynamic(0xFCFBF8, 0x19191B);
inline constexpr DynamicColor sidebar = dynamic(0xF4F2ED, 0x131315);
inline constexpr DynamicColor card = dynamic(0xFFFFFF, 0x232326);
inline constexpr DynamicColor text = dynamic(0x1D1C19, 0xEDEBE6);
inline constexpr DynamicColor text2 = dynamic(0x55524B, 0xB3AFA6);
inline constexpr DynamicColor mutedBase = dynamic(0x716E66, 0x8F8A80);
inline constexpr DynamicColor hairline = dynamic(0xE8E4DC, 0x2B2B2E);
inline constexpr DynamicColor chip = dynamic(0xECE9E2, 0x2C2C30);
inline constexpr DynamicColor needsYou = dynamic(0x8A5A1E, 0xE0B98A);
inline constexpr DynamicColor needsYouGround = dynamic(0xFBF6EE, 0x2E2721);
inline constexpr DynamicColor onAccent = dynamic(0xFFFFFF, 0x121214);

// Muted text: `text2` while increased contrast is on, else `mutedBase`.
constexpr DynamicColor muted(bool increasedContrast)
{
    return increasedContrast ? text2 : mutedBase;
}

// The same, for the appearance of this moment; never stored, so each
// layout picks up the contrast setting current when it is made.
DynamicColor muted();

} // namespace Palette

} // namespace velmora
