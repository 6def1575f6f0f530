#pragma once

#include <QString>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// One recognised word with its place in the recording and how sure the
// recogniser was. Stored inside every turn under the short keys s, e, t, c.
struct TimedWord {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<double> confidence;

    // Below this confidence a word is worth a second listen.
    static constexpr double worthAListen = 0.7;

    bool isWorthAListen() const { return confidence && *confidence < worthAListen; }

    bool operator==(const TimedWord &) const = default;
};

size_t qHash(const TimedWord &word, size_t seed = 0);

// Times are written rounded to thousandths and the confidence to hundredths;
// reading takes the values as written.
void encode(JsonWriter &w, const TimedWord &word);
void decode(JsonReader &r, TimedWord &word);

} // namespace velmora
