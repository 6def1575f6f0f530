#include "core/study/date.h"

#include <cmath>

namespace velmora {

// 1 January 2001 00:00:00 UTC in seconds since the Unix epoch.
static constexpr qint64 referenceUnixSeconds = 978307200;

Date Date::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return Date{double(dateTime.toMSecsSinceEpoch() - referenceUnixSeconds * 1000) / 1000.0};
}

QDateTime Date::toDateTime() const
{
    const double ms = std::round(secondsSince2001 * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms) + referenceUnixSeconds * 1000, Qt::UTC);
}

size_t qHash(const Date &date, size_t seed) noexcept
{
    return ::qHash(date.secondsSince2001, seed);
}

} // namespace velmora
