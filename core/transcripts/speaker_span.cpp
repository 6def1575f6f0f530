/*
 * Hashes speaker spans and converts them to and from JSON objects with three required fields.
 */
#include "core/transcripts/speaker_span.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

// Covers the same fields as operator==, so equal spans hash alike.
size_t qHash(const SpeakerSpan &span, size_t seed)
{
    return hashing::combine(seed, span.start, span.end, span.speaker);
}

void encode(JsonWriter &w, const SpeakerSpan &span)
{
    w.beginObject();
    field(w, "end", span.end);
    field(w, "speaker", span.speaker);
    field(w, "start", span.start);
    w.endObject();
}

void decode(JsonReader &r, SpeakerSpan &span)
{
    // One bit per field, in the order of the names passed to require: an object without "speaker"
    // ends with 1 | 2 = 3, and bit 4 is missing.
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "start") { decode(r, span.start); seen |= 1; return true; }
        if (key == "end") { decode(r, span.end); seen |= 2; return true; }
        if (key == "speaker") { decode(r, span.speaker); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"start", "end", "speaker"});
}

} // namespace velmora
