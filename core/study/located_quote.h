#pragma once

#include "core/study/quote_finding.h"
#include "core/study/text_range.h"

#include <QString>

namespace velmora {

// A quote pinned to one turn: the transcript's own words for it and where
// they stand in the turn's text, in characters (extended grapheme clusters).
struct LocatedQuote {
    // Always exact, wrongTurn or near.
    QuoteFinding finding;
    // The id of the turn it stands in.
    qint64 turn = 0;
    QString words;
    TextRange range;

    bool operator==(const LocatedQuote &) const = default;
};

size_t qHash(const LocatedQuote &quote, size_t seed = 0) noexcept;

} // namespace velmora
