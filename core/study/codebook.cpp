#include "core/study/codebook.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

std::optional<Theme> Codebook::theme(const QString &id) const
{
    for (const Theme &candidate : themes) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

size_t qHash(const Codebook &codebook, size_t seed)
{
    return hashing::combine(seed, codebook.version, codebook.themes);
}

void encode(JsonWriter &w, const Codebook &codebook)
{
    w.beginObject();
    field(w, "themes", codebook.themes);
    field(w, "version", codebook.version);
    w.endObject();
}

void decode(JsonReader &r, Codebook &codebook)
{
    unsigned seen = 0;
    codebook = Codebook{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "version") { decode(r, codebook.version); seen |= 1; return true; }
        if (key == "themes") { decode(r, codebook.themes); seen |= 2; return true; }
        return false;
    });
    r.require(seen, {"version", "themes"});
}

} // namespace velmora
