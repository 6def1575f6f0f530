#include "core/study/study_event.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const StudyEvent &e, size_t seed)
{
    return hashing::combine(seed, e.id, e.at, e.who, e.what, e.name, e.codebookVersion, e.interview, e.turn,
                            e.excerpts, e.theme, e.suggestedTheme, e.model, e.characters, e.answered, e.count,
                            e.of);
}

void encode(JsonWriter &w, const StudyEvent &e)
{
    w.beginObject();
    field(w, "answered", e.answered);
    field(w, "at", e.at);
    field(w, "characters", e.characters);
    field(w, "codebookVersion", e.codebookVersion);
    field(w, "count", e.count);
    field(w, "excerpts", e.excerpts);
    field(w, "id", e.id);
    field(w, "interview", e.interview);
    field(w, "model", e.model);
    field(w, "name", e.name);
    field(w, "of", e.of);
    field(w, "suggestedTheme", e.suggestedTheme);
    field(w, "theme", e.theme);
    field(w, "turn", e.turn);
    field(w, "what", e.what);
    field(w, "who", e.who);
    w.endObject();
}

void decode(JsonReader &r, StudyEvent &e)
{
    unsigned seen = 0;
    e = StudyEvent{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, e.id); seen |= 1; return true; }
        if (key == "at") { decode(r, e.at); seen |= 2; return true; }
        if (key == "who") { decode(r, e.who); seen |= 4; return true; }
        if (key == "what") { decode(r, e.what); seen |= 8; return true; }
        if (key == "name") { decode(r, e.name); return true; }
        if (key == "codebookVersion") { decode(r, e.codebookVersion); return true; }
        if (key == "interview") { decode(r, e.interview); return true; }
        if (key == "turn") { decode(r, e.turn); return true; }
        if (key == "excerpts") { decode(r, e.excerpts); return true; }
        if (key == "theme") { decode(r, e.theme); return true; }
        if (key == "suggestedTheme") { decode(r, e.suggestedTheme); return true; }
        if (key == "model") { decode(r, e.model); return true; }
        if (key == "characters") { decode(r, e.characters); return true; }
        if (key == "answered") { decode(r, e.answered); return true; }
        if (key == "count") { decode(r, e.count); return true; }
        if (key == "of") { decode(r, e.of); return true; }
        return false;
    });
    r.require(seen, {"id", "at", "who", "what"});
}

} // namespace velmora
