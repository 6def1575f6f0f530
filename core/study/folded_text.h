#pragma once

#include "core/study/text_range.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// A text folded so that letter case, accents and width no longer matter
// (see TextKit::fold), with the way back to the text it was folded from.
// Each character of the source is folded on its own, so every stretch of
// the folded text that starts and ends on the pieces of whole source
// characters maps back to a whole stretch of characters of the source.
struct FoldedText {
    // The folded text.
    QString text;
    // One entry per UTF-16 code unit of `text`: the number, from 0, of the
    // source character it came from. Entries never decrease; a source
    // character that folds to nothing has none.
    QList<qsizetype> origin;
    // Where each source character starts, in UTF-16 code units of the source,
    // followed by the source's length.
    QList<qsizetype> sourceBounds;

    qsizetype sourceCharacterCount() const { return sourceBounds.size() - 1; }

    // True when a folded position lies between the pieces of two source
    // characters (or at either end of `text`).
    bool isPieceBoundary(qsizetype position) const;

    // The first occurrence of an already folded needle in `text` at or after
    // `from` (UTF-16 of `text`) that starts and ends on piece boundaries.
    std::optional<TextRange> find(QStringView foldedNeedle, qsizetype from = 0) const;

    // The source characters, counted from 0, that the folded stretch came
    // from. The stretch must be non-empty and inside `text`.
    TextRange sourceCharacters(TextRange folded) const;
    // The same stretch in UTF-16 code units of the source.
    TextRange sourceUtf16(TextRange folded) const;

    bool operator==(const FoldedText &) const = default;
};

} // namespace velmora
