#include "core/study/quote_locator.h"

#include "core/study/similarity.h"

#include <algorithm>
#include <vector>

namespace velmora {

static std::span<const int> span(const QList<int> &list)
{
    return {list.constData(), static_cast<size_t>(list.size())};
}

QuoteLocator::Index::Index(const Transcript &transcript) : m_transcript(transcript)
{
    m_turns.reserve(transcript.turns.size());
    QString joined;
    bool anyCJK = false;
    for (const Turn &turn : transcript.turns) {
        FoldedTurn folded;
        folded.id = turn.id;
        folded.n = Normalised(turn.text);
        folded.units = folded.n.unitRanges();
        const QStringList texts = folded.n.units();
        folded.ids.reserve(texts.size());
        for (const QString &unit : texts) {
            auto it = m_vocabulary.constFind(unit);
            if (it == m_vocabulary.cend())
                it = m_vocabulary.insert(unit, static_cast<int>(m_vocabulary.size()));
            folded.ids.append(*it);
        }
        m_wholeIDs.append(folded.ids);
        anyCJK = anyCJK || folded.n.isCJK();
        m_turns.append(std::move(folded));
    }
    for (qsizetype i = 0; i < m_turns.size(); ++i) {
        if (i > 0 && !anyCJK)
            joined.append(u' ');
        joined.append(m_turns[i].n.text());
    }
    m_whole = Normalised(joined);
}

QList<int> QuoteLocator::Index::ids(const Normalised &folded) const
{
    const QStringList units = folded.units();
    QList<int> out;
    out.reserve(units.size());
    for (qsizetype k = 0; k < units.size(); ++k)
        out.append(m_vocabulary.value(units[k], -static_cast<int>(k + 1)));
    return out;
}

const QuoteLocator::Index::FoldedTurn *QuoteLocator::Index::firstTurn(qint64 id) const
{
    for (const FoldedTurn &turn : m_turns) {
        if (turn.id == id)
            return &turn;
    }
    return nullptr;
}

QuoteFinding QuoteLocator::Index::find(QStringView quote, qint64 claimedTurn) const
{
    const Normalised folded(quote);
    return find(folded, ids(folded), claimedTurn);
}

QuoteFinding QuoteLocator::Index::find(const Normalised &quote, const QList<int> &quoteIDs, qint64 claimedTurn) const
{
    if (quote.text().isEmpty())
        return QuoteFinding::invented();
    const FoldedTurn *claimed = firstTurn(claimedTurn);
    if (claimed && claimed->n.containsWords(quote))
        return QuoteFinding::exact(claimedTurn);
    for (const FoldedTurn &turn : m_turns) {
        // The claimed turn itself was just asked.
        if (&turn == claimed || turn.n.text().isEmpty())
            continue;
        if (turn.n.containsWords(quote))
            return QuoteFinding::wrongTurn(turn.id);
    }
    const std::span<const int> q = span(quoteIDs);
    if (claimed && bestWindow(q, span(claimed->ids), nearInClaimedTurn).ratio >= nearInClaimedTurn)
        return QuoteFinding::near(claimedTurn);
    double best = 0;
    const FoldedTurn *bestTurn = nullptr;
    for (const FoldedTurn &turn : m_turns) {
        const double ratio = bestWindow(q, span(turn.ids), std::max(best, nearInAnyTurn)).ratio;
        if (ratio > best) {
            best = ratio;
            bestTurn = &turn;
        }
    }
    if (bestTurn && best >= nearInAnyTurn)
        return QuoteFinding::nearOtherTurn(bestTurn->id);
    if (m_whole.containsWords(quote))
        return QuoteFinding::spansTurns();
    if (bestWindow(q, span(m_wholeIDs), nearAcrossTurns).ratio >= nearAcrossTurns)
        return QuoteFinding::spansTurns();
    return QuoteFinding::invented();
}

std::optional<LocatedQuote> QuoteLocator::Index::locate(QStringView quote, qint64 claimedTurn) const
{
    const Normalised folded(quote);
    const QList<int> quoteIDs = ids(folded);
    const QuoteFinding finding = find(folded, quoteIDs, claimedTurn);
    if (finding.kind != QuoteFinding::Case::exact && finding.kind != QuoteFinding::Case::wrongTurn
        && finding.kind != QuoteFinding::Case::near)
        return std::nullopt;
    const std::optional<Turn> turn = m_transcript.turn(finding.turn);
    const FoldedTurn *foldedTurn = firstTurn(finding.turn);
    if (!turn || !foldedTurn)
        return std::nullopt;
    std::optional<TextRange> stretch = foldedTurn->n.wordRange(folded);
    if (!stretch) {
        const Window window = bestWindow(span(quoteIDs), span(foldedTurn->ids), nearInClaimedTurn);
        if (window.ratio < nearInClaimedTurn)
            return std::nullopt;
        stretch = foldedSpan({window.start, window.end}, foldedTurn->units);
        if (!stretch)
            return std::nullopt;
    }
    const std::optional<TextRange> range = foldedTurn->n.originalRange(stretch->start, stretch->end, turn->text);
    if (!range)
        return std::nullopt;
    const TextRange utf16 = foldedTurn->n.sourceUtf16(*range);
    return LocatedQuote{finding, finding.turn, turn->text.sliced(utf16.start, utf16.length()), *range};
}

QuoteFinding QuoteLocator::find(QStringView quote, qint64 claimedTurn, const Transcript &transcript)
{
    return Index(transcript).find(quote, claimedTurn);
}

std::optional<LocatedQuote> QuoteLocator::locate(QStringView quote, qint64 claimedTurn, const Transcript &transcript)
{
    return Index(transcript).locate(quote, claimedTurn);
}

QuoteLocator::Window QuoteLocator::bestWindow(std::span<const int> quote, std::span<const int> target, double floor)
{
    if (quote.empty() || target.empty())
        return {};
    const size_t w = std::min(quote.size(), target.size());

    // The quote's distinct numbers, sorted, name the targetSlots of both counts;
    // a number of the target that the quote lacks never changes `common`.
    std::vector<int> numbers(quote.begin(), quote.end());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    auto slot = [&](int number) -> qsizetype {
        const auto it = std::lower_bound(numbers.begin(), numbers.end(), number);
        return it != numbers.end() && *it == number ? it - numbers.begin() : -1;
    };
    std::vector<int> inQuote(numbers.size(), 0);
    std::vector<int> inWindow(numbers.size(), 0);
    for (const int number : quote)
        ++inQuote[slot(number)];
    // Slots of the target, looked up once.
    std::vector<qsizetype> targetSlots(target.size());
    for (size_t i = 0; i < target.size(); ++i)
        targetSlots[i] = slot(target[i]);

    qsizetype common = 0;
    auto add = [&](size_t i) {
        const qsizetype s = targetSlots[i];
        if (s < 0)
            return;
        if (inWindow[s] < inQuote[s])
            ++common;
        ++inWindow[s];
    };
    auto remove = [&](size_t i) {
        const qsizetype s = targetSlots[i];
        if (s < 0)
            return;
        if (inWindow[s] <= inQuote[s])
            --common;
        --inWindow[s];
    };
    for (size_t i = 0; i < w; ++i)
        add(i);

    Window best;
    const double denominator = static_cast<double>(w + quote.size());
    for (size_t s = 0; s + w <= target.size(); ++s) {
        if (s > 0) {
            remove(s - 1);
            add(s - 1 + w);
        }
        const double bound = 2.0 * static_cast<double>(common) / denominator;
        if (bound > 0 && bound >= std::max(floor, best.ratio)) {
            const double ratio = similarity(quote, target.subspan(s, w));
            if (ratio > best.ratio)
                best = {ratio, static_cast<qsizetype>(s), static_cast<qsizetype>(s + w)};
        }
    }
    return best;
}

std::optional<TextRange> QuoteLocator::foldedSpan(TextRange unitPositions, const QList<TextRange> &units)
{
    const qsizetype count = units.size();
    if (unitPositions.isEmpty() || unitPositions.start < 0 || unitPositions.start >= count
        || unitPositions.end - 1 >= count)
        return std::nullopt;
    return TextRange{units[unitPositions.start].start, units[unitPositions.end - 1].end};
}

} // namespace velmora
