#include "core/study/folded_text.h"

namespace velmora {

bool FoldedText::isPieceBoundary(qsizetype position) const
{
    if (position <= 0 || position >= text.size())
        return position == 0 || position == text.size();
    return origin[position - 1] != origin[position];
}

std::optional<TextRange> FoldedText::find(QStringView foldedNeedle, qsizetype from) const
{
    if (foldedNeedle.isEmpty())
        return std::nullopt;
    qsizetype at = text.indexOf(foldedNeedle, from);
    while (at >= 0) {
        const qsizetype end = at + foldedNeedle.size();
        if (isPieceBoundary(at) && isPieceBoundary(end))
            return TextRange{at, end};
        // A match that cuts through the fold of one character is no match.
        at = text.indexOf(foldedNeedle, at + 1);
    }
    return std::nullopt;
}

TextRange FoldedText::sourceCharacters(TextRange folded) const
{
    Q_ASSERT(folded.start >= 0 && folded.start < folded.end && folded.end <= origin.size());
    return {origin[folded.start], origin[folded.end - 1] + 1};
}

TextRange FoldedText::sourceUtf16(TextRange folded) const
{
    const TextRange characters = sourceCharacters(folded);
    return {sourceBounds[characters.start], sourceBounds[characters.end]};
}

} // namespace velmora
