/*
 * Hashes a segment and converts it to and from JSON. Keys are written in alphabetical order but
 * read in any order, and the required ones are checked once the whole object has been read.
 */
#include "core/transcripts/timed_segment.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const TimedSegment &segment, size_t seed)
{
    return hashing::combine(seed, segment.start, segment.end, segment.text, segment.confidence, segment.words);
}

void encode(JsonWriter &w, const TimedSegment &segment)
{
    w.beginObject();
    field(w, "confidence", segment.confidence);
    field(w, "end", segment.end);
    field(w, "start", segment.start);
    field(w, "text", segment.text);
    field(w, "words", segment.words);
    w.endObject();
}

void decode(JsonReader &r, TimedSegment &segment)
{
    unsigned seen = 0;
    // Cleared first because the key may be missing, and the object passed in could hold an earlier
    // value.
    segment.confidence.reset();
    readObject(r, [&](QByteArrayView key) {
        if (key == "start") { decode(r, segment.start); seen |= 1; return true; }
        if (key == "end") { decode(r, segment.end); seen |= 2; return true; }
        if (key == "text") { decode(r, segment.text); seen |= 4; return true; }
        if (key == "words") { decode(r, segment.words); seen |= 8; return true; }
        if (key == "confidence") { decode(r, segment.confidence); return true; }
        return false;
    });
    // Bits 1, 2, 4 and 8 follow the order of these names, so both must change together. Confidence
    // sets no bit because it is optional.
    r.require(seen, {"start", "end", "text", "words"});
}

} // namespace velmora
