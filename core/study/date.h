#pragma once

#include <QDateTime>
#include <QHashFunctions>

namespace velmora {

// A stored moment: the exact seconds, with fraction, since 1 January 2001
// 00:00:00 UTC. Kept as the double itself so a study file reads and writes
// back bit for bit.
struct Date {
    double secondsSince2001 = 0;

    bool operator==(const Date &) const = default;

    static Date now();
    static Date fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const;
};

size_t qHash(const Date &date, size_t seed = 0) noexcept;

} // namespace velmora
