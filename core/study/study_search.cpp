#include "core/study/study_search.h"

#include "core/study/text_kit.h"

namespace velmora {

// The context of a match given the text's character bounds.
static std::pair<QString, TextRange> contextIn(TextRange match, QStringView text, const QList<qsizetype> &bounds)
{
    const qsizetype count = bounds.size() - 1;
    auto isSpace = [&](qsizetype i) { return bounds[i + 1] - bounds[i] == 1 && text[bounds[i]] == u' '; };
    qsizetype left = std::max<qsizetype>(0, match.start - StudySearch::reach);
    qsizetype right = std::min<qsizetype>(count, match.end + StudySearch::reach);
    if (left > 0) {
        for (qsizetype i = left; i < match.start; ++i) {
            if (isSpace(i)) {
                left = i + 1;
                break;
            }
        }
    }
    if (right < count) {
        for (qsizetype i = right - 1; i >= match.end; --i) {
            if (isSpace(i)) {
                right = i;
                break;
            }
        }
    }
    const QString context = text.sliced(bounds[left], bounds[right] - bounds[left]).toString();
    const qsizetype at = match.start - left;
    return {context, TextRange{at, at + match.length()}};
}

std::pair<QString, TextRange> StudySearch::context(TextRange match, QStringView text)
{
    return contextIn(match, text, TextKit::characterBounds(text));
}

QList<StudyMatch> StudySearch::matches(QStringView query, const QList<std::optional<Transcript>> &transcripts,
                                       int limit)
{
    QList<StudyMatch> found;
    if (limit < 1)
        return found;
    const QString trimmed = TextKit::trimmed(query, TextKit::Spaces::spacesAndNewlines);
    if (TextKit::characterCount(trimmed) < 2)
        return found;
    const QString needle = TextKit::folded(trimmed);
    for (qsizetype i = 0; i < transcripts.size(); ++i) {
        if (!transcripts[i])
            continue;
        for (const Turn &turn : transcripts[i]->turns) {
            if (turn.text.isEmpty())
                continue;
            // Most turns hold no match: folding the text alone tells, and
            // only a turn that holds one is folded with its map back.
            if (!TextKit::folded(turn.text).contains(needle))
                continue;
            const FoldedText folded = TextKit::fold(turn.text);
            qsizetype from = 0;
            while (from < folded.text.size()) {
                const std::optional<TextRange> hit = folded.find(needle, from);
                if (!hit)
                    break;
                const TextRange characters = folded.sourceCharacters(*hit);
                auto [context, contextRange] = contextIn(characters, turn.text, folded.sourceBounds);
                found.append(StudyMatch{static_cast<int>(i), turn.id, turn.speaker, turn.start,
                                        static_cast<int>(characters.start), static_cast<int>(characters.length()),
                                        std::move(context), contextRange});
                if (found.size() == limit)
                    return found;
                from = hit->end;
            }
        }
    }
    return found;
}

} // namespace velmora
