#pragma once

#include <QString>

namespace velmora {

// Whether a URL's host names this computer itself: "localhost" (and names
// under ".localhost"), 127.0.0.0/8, ::1 and 127/8 mapped into IPv6.
bool isLoopbackHost(const QString &host);

} // namespace velmora
