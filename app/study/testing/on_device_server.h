#pragma once

#include <QUrl>

namespace velmora::testing_support {

// The study's models as the program makes them, with keys kept in memory
// and the on-device model a llama-server runtime at `server`.
void useOnDeviceServer(const QUrl &server);

} // namespace velmora::testing_support
