#include "core/language_models/proposed_code.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const ProposedCode &code, size_t seed)
{
    return hashing::combine(seed, code.code, code.quote, code.turn);
}

void encode(JsonWriter &w, const ProposedCode &code)
{
    w.beginObject();
    field(w, "code", code.code);
    field(w, "quote", code.quote);
    field(w, "turn", code.turn);
    w.endObject();
}

void decode(JsonReader &r, ProposedCode &code)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "code") {
            decode(r, code.code);
            seen |= 1;
        } else if (key == "quote") {
            decode(r, code.quote);
            seen |= 2;
        } else if (key == "turn") {
            decode(r, code.turn);
            seen |= 4;
        } else {
            return false;
        }
        return true;
    });
    r.require(seen, {"code", "quote", "turn"});
}

} // namespace velmora
