#include "core/study/person.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const Person &person, size_t seed)
{
    return hashing::combine(seed, person.code, person.role, person.voices);
}

void encode(JsonWriter &w, const Person &person)
{
    w.beginObject();
    field(w, "code", person.code);
    field(w, "role", person.role);
    field(w, "voices", person.voices);
    w.endObject();
}

void decode(JsonReader &r, Person &person)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "code") { decode(r, person.code); seen |= 1; return true; }
        if (key == "role") { decode(r, person.role); seen |= 2; return true; }
        if (key == "voices") { decode(r, person.voices); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"code", "role", "voices"});
}

} // namespace velmora
