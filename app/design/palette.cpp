#include "app/design/palette.h"

#include "app/design/appearance.h"

namespace velmora {

DynamicColor Palette::muted()
{
    return muted(Appearance::shared().increasedContrast());
}

} // namespace velmora
