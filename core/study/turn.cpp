#include "core/study/turn.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const Turn &turn, size_t seed)
{
    return hashing::combine(seed, turn.id, turn.speaker, turn.text, turn.start, turn.words, turn.voice);
}

void encode(JsonWriter &w, const Turn &turn)
{
    w.beginObject();
    field(w, "id", turn.id);
    field(w, "speaker", turn.speaker);
    field(w, "start", turn.start);
    field(w, "text", turn.text);
    field(w, "voice", turn.voice);
    field(w, "words", turn.words);
    w.endObject();
}

void decode(JsonReader &r, Turn &turn)
{
    unsigned seen = 0;
    turn = Turn{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, turn.id); seen |= 1; return true; }
        if (key == "speaker") { decode(r, turn.speaker); seen |= 2; return true; }
        if (key == "text") { decode(r, turn.text); seen |= 4; return true; }
        if (key == "start") { decode(r, turn.start); return true; }
        if (key == "words") { decode(r, turn.words); return true; }
        if (key == "voice") { decode(r, turn.voice); return true; }
        return false;
    });
    r.require(seen, {"id", "speaker", "text"});
}

} // namespace velmora
