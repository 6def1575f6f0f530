#include "core/study/theme.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

QString Theme::promptLine() const
{
    if (definition.isEmpty())
        return name;
    return name + QStringLiteral(": ") + definition;
}

size_t qHash(const Theme &theme, size_t seed)
{
    return hashing::combine(seed, theme.id, theme.name, theme.definition, theme.memo);
}

void encode(JsonWriter &w, const Theme &theme)
{
    w.beginObject();
    field(w, "definition", theme.definition);
    field(w, "id", theme.id);
    field(w, "memo", theme.memo);
    field(w, "name", theme.name);
    w.endObject();
}

void decode(JsonReader &r, Theme &theme)
{
    unsigned seen = 0;
    theme = Theme{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, theme.id); seen |= 1; return true; }
        if (key == "name") { decode(r, theme.name); seen |= 2; return true; }
        if (key == "definition") { decode(r, theme.definition); seen |= 4; return true; }
        if (key == "memo") { decode(r, theme.memo); return true; }
        return false;
    });
    r.require(seen, {"id", "name", "definition"});
}

} // namespace velmora
