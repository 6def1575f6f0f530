#include "app/design/color.h"

#include "app/design/appearance.h"
#include "app/design/palette.h"

namespace velmora {

static QColor resolved(const DynamicColor &color)
{
    return color.resolve(Appearance::shared().scheme());
}

QColor Color::accentInk() { return resolved(Palette::accent); }
QColor Color::keptGround() { return resolved(Palette::keptGround); }
QColor Color::suggestedInk() { return resolved(Palette::suggested); }
QColor Color::paper() { return resolved(Palette::paper); }
QColor Color::sidebarGround() { return resolved(Palette::sidebar); }
QColor Color::card() { return resolved(Palette::card); }
QColor Color::ink() { return resolved(Palette::text); }
QColor Color::ink2() { return resolved(Palette::text2); }
QColor Color::hairline() { return resolved(Palette::hairline); }
QColor Color::chip() { return resolved(Palette::chip); }
QColor Color::needsYou() { return resolved(Palette::needsYou); }
QColor Color::needsYouGround() { return resolved(Palette::needsYouGround); }
QColor Color::onAccent() { return resolved(Palette::onAccent); }
QColor Color::muted() { return resolved(Palette::muted()); }

} // namespace velmora
