#include "core/study/excerpt.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

Excerpt::TurnRange Excerpt::turns() const
{
    if (endTurn && *endTurn > turn)
        return {turn, *endTurn};
    return {turn, turn};
}

size_t qHash(const Excerpt &e, size_t seed)
{
    return hashing::combine(seed, e.id, e.turn, e.code, e.quote, e.state, e.themeID, e.codebookVersion,
                            e.confirmed, e.declined, e.at, e.endTurn, e.before);
}

void encode(JsonWriter &w, const Excerpt &e)
{
    w.beginObject();
    field(w, "at", e.at);
    field(w, "before", e.before);
    field(w, "code", e.code);
    field(w, "codebookVersion", e.codebookVersion);
    field(w, "confirmed", e.confirmed);
    field(w, "declined", e.declined);
    field(w, "endTurn", e.endTurn);
    field(w, "id", e.id);
    field(w, "quote", e.quote);
    field(w, "state", e.state);
    field(w, "themeID", e.themeID);
    field(w, "turn", e.turn);
    w.endObject();
}

void decode(JsonReader &r, Excerpt &e)
{
    unsigned seen = 0;
    e = Excerpt{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, e.id); seen |= 1; return true; }
        if (key == "turn") { decode(r, e.turn); seen |= 2; return true; }
        if (key == "code") { decode(r, e.code); seen |= 4; return true; }
        if (key == "quote") { decode(r, e.quote); seen |= 8; return true; }
        if (key == "state") { decode(r, e.state); seen |= 16; return true; }
        if (key == "confirmed") { decode(r, e.confirmed); seen |= 32; return true; }
        if (key == "themeID") { decode(r, e.themeID); return true; }
        if (key == "codebookVersion") { decode(r, e.codebookVersion); return true; }
        if (key == "declined") { decode(r, e.declined); return true; }
        if (key == "at") { decode(r, e.at); return true; }
        if (key == "endTurn") { decode(r, e.endTurn); return true; }
        if (key == "before") { decode(r, e.before); return true; }
        return false;
    });
    r.require(seen, {"id", "turn", "code", "quote", "state", "confirmed"});
}

} // namespace velmora
