#pragma once

namespace velmora {

// Light or dark drawing, as the system prefers it or a launch option forces it.
enum class ColorScheme { light, dark };

} // namespace velmora
