#include "core/study/listening.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <cmath>

namespace velmora {

// Far beyond any recording (about 60 years of buckets), and small enough that
// the bitmap's size never overflows.
static constexpr double largestBucket = 4.0e8;

void Listening::hear(double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    if (!(from >= 0) || !(from < to))
        return;
    const double firstBucket = std::floor(from / bucket);
    const double lastBucket = std::floor(std::max(from, to - 0.001) / bucket);
    if (lastBucket > largestBucket)
        return;
    const qint64 first = qint64(firstBucket);
    const qint64 last = qint64(lastBucket);
    const qsizetype needed = qsizetype(last / 8 + 1);
    if (heard.size() < needed)
        heard.append(needed - heard.size(), '\0');
    char *bytes = heard.data();
    for (qint64 k = first; k <= last; ++k)
        bytes[k / 8] = char(uchar(bytes[k / 8]) | (1u << (k % 8)));
}

double Listening::heardShare(double duration) const
{
    if (!std::isfinite(duration))
        return 0.0;
    const double buckets = std::ceil(duration / bucket);
    if (buckets > largestBucket)
        return 0.0;
    const qint64 n = std::max<qint64>(1, qint64(buckets));
    qint64 count = 0;
    for (qint64 k = 0; k < n && k / 8 < heard.size(); ++k) {
        if (uchar(heard[qsizetype(k / 8)]) & (1u << (k % 8)))
            ++count;
    }
    return double(count) / double(n);
}

size_t qHash(const Listening &listening, size_t seed)
{
    return hashing::combine(seed, listening.heard, listening.through);
}

void encode(JsonWriter &w, const Listening &listening)
{
    w.beginObject();
    field(w, "heard", listening.heard);
    field(w, "through", listening.through);
    w.endObject();
}

void decode(JsonReader &r, Listening &listening)
{
    unsigned seen = 0;
    listening = Listening{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "heard") { decode(r, listening.heard); seen |= 1; return true; }
        if (key == "through") { decode(r, listening.through); return true; }
        return false;
    });
    r.require(seen, {"heard"});
}

} // namespace velmora
