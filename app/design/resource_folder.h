#pragma once

#include <QString>

namespace velmora {

// The folder of the application's resource files (typefaces, the speaker
// model folder): share/velmora beside an installed executable, or else the
// resources folder of the source tree the program was built from. Empty when
// neither exists.
QString resourceFolder();

} // namespace velmora
