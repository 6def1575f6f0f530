#include "core/study/memo.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/text_kit.h"

namespace velmora {

bool Memo::isEmpty() const
{
    return TextKit::trimmed(text, TextKit::Spaces::spacesAndNewlines).isEmpty()
        && (!citations || citations->isEmpty());
}

size_t qHash(const Memo &memo, size_t seed)
{
    return hashing::combine(seed, memo.id, memo.created, memo.edited, memo.text, memo.citations);
}

void encode(JsonWriter &w, const Memo &memo)
{
    w.beginObject();
    field(w, "citations", memo.citations);
    field(w, "created", memo.created);
    field(w, "edited", memo.edited);
    field(w, "id", memo.id);
    field(w, "text", memo.text);
    w.endObject();
}

void decode(JsonReader &r, Memo &memo)
{
    unsigned seen = 0;
    memo = Memo{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, memo.id); seen |= 1; return true; }
        if (key == "created") { decode(r, memo.created); seen |= 2; return true; }
        if (key == "text") { decode(r, memo.text); seen |= 4; return true; }
        if (key == "edited") { decode(r, memo.edited); return true; }
        if (key == "citations") { decode(r, memo.citations); return true; }
        return false;
    });
    r.require(seen, {"id", "created", "text"});
}

} // namespace velmora
