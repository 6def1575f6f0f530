#include "core/transcripts/glossary.h"

#include "core/study/text_kit.h"

#include <algorithm>
#include <vector>

namespace velmora {

double Glossary::alike(const QString &a, const QString &b)
{
    const QStringList x = TextKit::characters(a);
    const QStringList y = TextKit::characters(b);
    if (x.isEmpty() || y.isEmpty())
        return 0;
    std::vector<qsizetype> previous(y.size() + 1), current(y.size() + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const qsizetype substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return 1.0 - double(previous[y.size()]) / double(std::max(x.size(), y.size()));
}

namespace {

struct Term {
    QString text;
    qsizetype wordCount = 1;
    QString key;
};

QString firstCharacter(const QString &text)
{
    const QList<qsizetype> bounds = TextKit::characterBounds(text);
    return bounds.size() > 1 ? text.left(bounds[1]) : QString();
}

QString joinedKey(QStringView text, const QList<TextRange> &words, qsizetype from, qsizetype count)
{
    QStringList pieces;
    for (qsizetype i = from; i < from + count; ++i)
        pieces.append(text.sliced(words[i].start, words[i].length()).toString());
    return TextKit::folded(pieces.join(u' '));
}

} // namespace

QList<WordingSuggestion> Glossary::suggestions(const Transcript &transcript, const QStringList &terms,
                                               double threshold)
{
    QList<Term> kept;
    for (const QString &raw : terms) {
        const QString text = TextKit::trimmed(raw, TextKit::Spaces::spaces);
        if (TextKit::characterCount(text) <= 3)
            continue;
        const QList<TextRange> words = TextKit::words(text);
        kept.append({text, std::max<qsizetype>(words.size(), 1), joinedKey(text, words, 0, words.size())});
    }

    QList<WordingSuggestion> out;
    for (const Turn &turn : transcript.turns) {
        const QString &text = turn.text;
        const QList<TextRange> words = TextKit::words(text);
        QList<TextRange> claimed;
        for (const Term &term : kept) {
            if (words.size() < term.wordCount)
                continue;
            const QString termFirst = firstCharacter(term.key);
            for (qsizetype w = 0; w + term.wordCount <= words.size(); ++w) {
                const TextRange range{words[w].start, words[w + term.wordCount - 1].end};
                const bool overlaps = std::any_of(claimed.cbegin(), claimed.cend(), [&](const TextRange &c) {
                    return range.start < c.end && c.start < range.end;
                });
                if (overlaps)
                    continue;
                const QString found = text.sliced(range.start, range.length());
                if (found == term.text)
                    continue;
                const QString key = joinedKey(text, words, w, term.wordCount);
                if (alike(key, term.key) < threshold)
                    continue;
                if (firstCharacter(key) != termFirst)
                    continue;
                out.append({turn.id, int(range.start), int(range.length()), found, term.text});
                claimed.append(range);
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const WordingSuggestion &a, const WordingSuggestion &b) {
        return a.turn != b.turn ? a.turn < b.turn : a.at < b.at;
    });
    return out;
}

} // namespace velmora
