#pragma once

#include "core/language_models/generated_excerpt.h"
#include "core/language_models/generation_schema.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// What the on-device model fills in for one chunk of a transcript: up to
// eight coded excerpts.
struct GeneratedChunk {
    QList<GeneratedExcerpt> excerpts;

    static constexpr int maximumExcerpts = 8;

    // The schema the model answers under.
    static const GenerationSchema &schema();
    // The chunk in a JSON answer, or absent when the answer does not follow
    // the schema (not an object, a key missing or of the wrong type, a turn
    // that is no whole number, too many excerpts). Unknown keys are ignored.
    static std::optional<GeneratedChunk> fromJSON(const QString &text);

    bool operator==(const GeneratedChunk &) const = default;
};

} // namespace velmora
