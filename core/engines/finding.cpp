#include "core/engines/finding.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const Finding &finding, size_t seed)
{
    return hashing::combine(seed, finding.id, finding.heading, finding.claims);
}

void encode(JsonWriter &w, const Finding &finding)
{
    w.beginObject();
    field(w, "claims", finding.claims);
    field(w, "heading", finding.heading);
    field(w, "id", finding.id);
    w.endObject();
}

void decode(JsonReader &r, Finding &finding)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, finding.id); seen |= 1; return true; }
        if (key == "heading") { decode(r, finding.heading); seen |= 2; return true; }
        if (key == "claims") { decode(r, finding.claims); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"id", "heading", "claims"});
}

} // namespace velmora
