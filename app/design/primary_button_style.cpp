#include "app/design/primary_button_style.h"

#include "app/design/color.h"
#include "app/design/typeface.h"

#include <QStyleOption>

namespace velmora {

PrimaryButtonStyle &PrimaryButtonStyle::shared()
{
    return instance<PrimaryButtonStyle>();
}

ButtonLook PrimaryButtonStyle::look(const QStyleOption &option) const
{
    const bool enabled = option.state & State_Enabled;
    const bool pressed = option.state & State_Sunken;
    return ButtonLook{Typeface::system(13, QFont::Medium), enabled ? Color::onAccent() : Color::muted(),
                      enabled ? Color::accentInk() : Color::chip(), std::nullopt, 14, pressed ? 0.85 : 1};
}

} // namespace velmora
