#pragma once

#include <QHashFunctions>
#include <QtGlobal>

namespace velmora {

// A half-open stretch start..<end of positions in a text. What a position
// counts (UTF-16 code units or characters) is said wherever a range is used.
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    bool isEmpty() const { return end <= start; }
    bool contains(qsizetype position) const { return position >= start && position < end; }

    bool operator==(const TextRange &) const = default;
};

size_t qHash(const TextRange &range, size_t seed = 0) noexcept;

} // namespace velmora
