#include "core/study/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

// Negative and non-finite times read as 0; beyond what an int holds the time
// is no real recording's, so clamp to keep the conversion defined.
static double bounded(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, double(std::numeric_limits<int>::max()));
}

QString Clock::string(double seconds)
{
    const int total = int(std::floor(bounded(seconds)));
    const int hours = total / 3600;
    const int minutes = total / 60 % 60;
    const int secs = total % 60;
    if (hours == 0)
        return QString::asprintf("%d:%02d", minutes, secs);
    return QString::asprintf("%d:%02d:%02d", hours, minutes, secs);
}

QString Clock::spoken(double seconds)
{
    const int total = int(std::trunc(bounded(seconds)));
    if (total > 59)
        return QStringLiteral("%1 minutes %2").arg(total / 60).arg(total % 60);
    return QStringLiteral("%1 seconds").arg(total);
}

QString Clock::minutes(double seconds)
{
    const double rounded = std::round(bounded(seconds) / 60);
    return QStringLiteral("%1 min").arg(std::max(1, int(rounded)));
}

} // namespace velmora
