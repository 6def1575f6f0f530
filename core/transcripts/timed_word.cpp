/*
 * Hashes a word and converts it to and from its compact JSON form. Rounding happens only on
 * writing, so equality and hashing work on the full values in memory.
 */
#include "core/transcripts/timed_word.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <cmath>

namespace velmora {

// std::round rounds halves away from zero, as the stored form wants.
static double roundTo(double value, double scale)
{
    // With scale 1000, 1.23456 becomes 1234.56, then 1235, then 1.235.
    return std::round(value * scale) / scale;
}

size_t qHash(const TimedWord &word, size_t seed)
{
    return hashing::combine(seed, word.start, word.end, word.text, word.confidence);
}

void encode(JsonWriter &w, const TimedWord &word)
{
    w.beginObject();
    // An absent confidence leaves its key out instead of writing null.
    if (word.confidence) {
        w.key("c");
        w.value(roundTo(*word.confidence, 100.0));
    }
    w.key("e");
    w.value(roundTo(word.end, 1000.0));
    w.key("s");
    w.value(roundTo(word.start, 1000.0));
    w.key("t");
    w.value(word.text);
    w.endObject();
}

void decode(JsonReader &r, TimedWord &word)
{
    unsigned seen = 0;
    word.confidence.reset();
    readObject(r, [&](QByteArrayView key) {
        // Checked before key[0] is read, so an empty key is never indexed and a longer key such as
        // "start" is not taken for "s".
        if (key.size() != 1)
            return false;
        switch (key[0]) {
        case 's': decode(r, word.start); seen |= 1; return true;
        case 'e': decode(r, word.end); seen |= 2; return true;
        case 't': decode(r, word.text); seen |= 4; return true;
        case 'c': decode(r, word.confidence); return true;
        }
        return false;
    });
    r.require(seen, {"s", "e", "t"});
}

} // namespace velmora
