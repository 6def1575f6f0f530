#pragma once

#include "core/study/memo.h"

#include <QString>

#include <optional>

namespace velmora {

// One theme of the codebook.
struct Theme {
    // "T" followed by the first eight characters of a new UUID.
    QString id;
    QString name;
    QString definition;
    std::optional<Memo> memo;

    // The theme as one line of a model's prompt: "name: definition", or the
    // name alone when the definition is empty.
    QString promptLine() const;

    bool operator==(const Theme &) const = default;
};

size_t qHash(const Theme &theme, size_t seed = 0);
void encode(JsonWriter &w, const Theme &theme);
void decode(JsonReader &r, Theme &theme);

} // namespace velmora
