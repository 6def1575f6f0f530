#pragma once

#include "core/study/theme.h"

#include <QList>

namespace velmora {

// The study's themes, with a version that adding, renaming, merging and
// drafting themes each raise by one.
struct Codebook {
    qint64 version = 0;
    QList<Theme> themes;

    // The first theme whose id equals `id` exactly, if any.
    std::optional<Theme> theme(const QString &id) const;

    bool operator==(const Codebook &) const = default;
};

size_t qHash(const Codebook &codebook, size_t seed = 0);
void encode(JsonWriter &w, const Codebook &codebook);
void decode(JsonReader &r, Codebook &codebook);

} // namespace velmora
