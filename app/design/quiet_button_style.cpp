#include "app/design/quiet_button_style.h"

#include "app/design/color.h"
#include "app/design/typeface.h"

#include <QStyleOption>

namespace velmora {

QuietButtonStyle &QuietButtonStyle::shared()
{
    return instance<QuietButtonStyle>();
}

ButtonLook QuietButtonStyle::look(const QStyleOption &option) const
{
    const bool pressed = option.state & State_Sunken;
    return ButtonLook{Typeface::system(13), Color::ink(), Color::card(), Color::hairline(), 12, pressed ? 0.8 : 1};
}

} // namespace velmora
