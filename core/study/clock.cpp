#include "core/study/clock.h"

#include <cmath>
#include <limits>

namespace velmora {

QString Clock::string(double seconds)
{
    // Beyond what an int holds the time is no real recording's; clamp so the
    // conversion stays defined.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const double whole = std::min(std::floor(seconds), double(std::numeric_limits<int>::max()));
    const int total = int(whole);
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int secs = total % 60;
    if (hours == 0)
        return QString::asprintf("%d:%02d", minutes, secs);
    return QString::asprintf("%d:%02d:%02d", hours, minutes, secs);
}

} // namespace velmora
