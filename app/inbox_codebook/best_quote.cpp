/*
 * Splits a passage into trimmed sentences and picks the one sentence that stands for a list of
 * passages. pick goes over the items twice, kept ones first, and measures what sentences returns
 * by words and by characters. If neither pass finds a fit, it falls back to the first item.
 */
#include "app/inbox_codebook/best_quote.h"

#include "core/study/text_kit.h"

namespace velmora {

QStringList BestQuote::sentences(QStringView text)
{
    QStringList found;
    for (const TextRange &range : TextKit::sentences(text)) {
        const QStringView sentence =
            TextKit::trimmedView(text.sliced(range.start, range.length()), TextKit::Spaces::spaces);
        if (!sentence.isEmpty())
            found.append(sentence.toString());
    }
    return found;
}

namespace {

// Words are what single spaces separate; tabs and line breaks join.
qsizetype wordCount(const QString &sentence)
{
    return sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

} // namespace

std::optional<BestQuote::Choice> BestQuote::pick(const QList<InterviewExcerpt> &items)
{
    constexpr qsizetype fewestWords = 6;
    constexpr qsizetype mostCharacters = 140;
    std::optional<Choice> choice;
    qsizetype chosenLength = 0;
    for (const bool keptPass : {true, false}) {
        for (const InterviewExcerpt &item : items) {
            if ((item.excerpt.state == ExcerptState::kept) != keptPass)
                continue;
            for (const QString &sentence : sentences(item.excerpt.quote)) {
                if (wordCount(sentence) < fewestWords)
                    continue;
                const qsizetype length = TextKit::characterCount(sentence);
                // Only a strictly shorter sentence replaces the choice, so the earlier of two
                // equals stays; chosenLength means nothing until choice is set.
                if (length > mostCharacters || (choice && length >= chosenLength))
                    continue;
                choice = Choice{sentence, item.interview, item.excerpt};
                chosenLength = length;
            }
        }
        // Leaving after the kept pass is what lets a kept sentence of 120 characters beat a
        // suggested one of 40.
        if (choice)
            return choice;
    }
    if (items.isEmpty())
        return std::nullopt;
    // The first item serves here whatever its state; a quote of nothing but spaces has no
    // sentences and is returned untrimmed.
    const InterviewExcerpt &first = items.constFirst();
    const QStringList found = sentences(first.excerpt.quote);
    return Choice{found.isEmpty() ? first.excerpt.quote : found.constFirst(), first.interview, first.excerpt};
}

} // namespace velmora
