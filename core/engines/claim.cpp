#include "core/engines/claim.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const Claim &claim, size_t seed)
{
    return hashing::combine(seed, claim.id, claim.text, claim.citations);
}

void encode(JsonWriter &w, const Claim &claim)
{
    w.beginObject();
    field(w, "citations", claim.citations);
    field(w, "id", claim.id);
    field(w, "text", claim.text);
    w.endObject();
}

void decode(JsonReader &r, Claim &claim)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, claim.id); seen |= 1; return true; }
        if (key == "text") { decode(r, claim.text); seen |= 2; return true; }
        if (key == "citations") { decode(r, claim.citations); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"id", "text", "citations"});
}

} // namespace velmora
