#include "core/study/transcript.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

std::optional<Turn> Transcript::turn(qint64 id) const
{
    for (const Turn &candidate : turns) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

size_t qHash(const Transcript &transcript, size_t seed)
{
    return hashing::combine(seed, transcript.language, transcript.question, transcript.turns);
}

void encode(JsonWriter &w, const Transcript &transcript)
{
    w.beginObject();
    field(w, "lang", transcript.language);
    field(w, "question", transcript.question);
    field(w, "turns", transcript.turns);
    w.endObject();
}

void decode(JsonReader &r, Transcript &transcript)
{
    unsigned seen = 0;
    transcript = Transcript{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "lang") { decode(r, transcript.language); seen |= 1; return true; }
        if (key == "question") { decode(r, transcript.question); seen |= 2; return true; }
        if (key == "turns") { decode(r, transcript.turns); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"lang", "question", "turns"});
}

} // namespace velmora
