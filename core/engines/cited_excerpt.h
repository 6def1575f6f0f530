#pragma once

#include "core/study/excerpt.h"

#include <QString>

namespace velmora {

// What a citation points at: the excerpt and the code of the person it
// belongs to. Built from a study, never stored.
struct CitedExcerpt {
    QString participant;
    Excerpt excerpt;

    bool operator==(const CitedExcerpt &) const = default;
};

size_t qHash(const CitedExcerpt &cited, size_t seed = 0);

} // namespace velmora
