#include "core/transcripts/transcript_layout.h"

#include "core/study/text_kit.h"

#include <algorithm>

namespace velmora {

TranscriptLayout::TranscriptLayout(const Transcript &transcript)
{
    qsizetype offset = 0;
    for (const Turn &turn : transcript.turns) {
        if (!m_spans.isEmpty()) {
            m_text.append(u'\n');
            ++offset;
        }
        const TextRange range{offset, offset + turn.text.size()};
        m_index.insert(turn.id, m_spans.size());
        m_spans.append({turn.id, range});
        m_text.append(turn.text);
        offset = range.end;
    }
}

std::optional<TextRange> TranscriptLayout::range(qint64 turn) const
{
    const auto found = m_index.constFind(turn);
    if (found == m_index.cend())
        return std::nullopt;
    return m_spans[*found].range;
}

std::optional<TranscriptLayout::Place> TranscriptLayout::span(const Excerpt &excerpt) const
{
    const std::optional<TextRange> turnRange = range(excerpt.turn);
    if (!turnRange)
        return std::nullopt;
    const qsizetype length = excerpt.quote.size();
    if (excerpt.at && *excerpt.at >= 0) {
        const qsizetype start = turnRange->start + *excerpt.at;
        if (start + length <= m_text.size() && QStringView(m_text).sliced(start, length) == excerpt.quote)
            return Place{{start, start + length}, true};
    }
    if (!excerpt.quote.isEmpty()) {
        const qsizetype found = m_text.indexOf(excerpt.quote, turnRange->start, Qt::CaseSensitive);
        if (found >= 0 && found <= turnRange->end)
            return Place{{found, found + length}, true};
    }
    return Place{*turnRange, false};
}

QString TranscriptLayout::words(TextRange range) const
{
    const TextRange r = TextKit::clamped(m_text, range);
    return m_text.sliced(r.start, r.length());
}

std::optional<qsizetype> TranscriptLayout::firstSpanHolding(qsizetype position) const
{
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        const TextRange &r = m_spans[i].range;
        if (r.start <= position && position <= r.end)
            return i;
    }
    return std::nullopt;
}

std::optional<qint64> TranscriptLayout::turn(qsizetype position) const
{
    const std::optional<qsizetype> at = firstSpanHolding(position);
    if (!at)
        return std::nullopt;
    return m_spans[*at].turn;
}

Excerpt TranscriptLayout::place(const Excerpt &excerpt, TextRange range) const
{
    const TextRange r = TextKit::clamped(m_text, range);
    const std::optional<qsizetype> first = firstSpanHolding(r.start);
    if (!first)
        return excerpt;
    const qint64 startTurn = m_spans[*first].turn;
    const std::optional<TextRange> startRange = this->range(startTurn);
    if (!startRange)
        return excerpt;
    const std::optional<qsizetype> last = firstSpanHolding(std::max(r.start, r.end - 1));
    const qint64 endTurn = last ? m_spans[*last].turn : startTurn;

    Excerpt out = excerpt;
    out.turn = startTurn;
    out.at = r.start - startRange->start;
    out.endTurn = endTurn != startTurn ? std::optional<qint64>(endTurn) : std::nullopt;
    out.quote = words(r);
    return out;
}

static bool isLayoutSpace(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u' ' || unit == u'\u3000';
}

TextRange TranscriptLayout::trimmed(TextRange range) const
{
    TextRange r = TextKit::clamped(m_text, range);
    while (r.start < r.end && isLayoutSpace(m_text[r.start].unicode()))
        ++r.start;
    while (r.end > r.start && isLayoutSpace(m_text[r.end - 1].unicode()))
        --r.end;
    return r;
}

TranscriptLayout::WordBoundaries TranscriptLayout::wordBoundaries() const
{
    WordBoundaries out;
    for (const TextRange &word : TextKit::words(m_text)) {
        out.starts.append(word.start);
        out.ends.append(word.end);
    }
    return out;
}

static bool onlyWhiteSpace(QStringView text)
{
    return TextKit::splitAtWhiteSpace(text).isEmpty();
}

TextRange TranscriptLayout::moving(TextRange range, bool start, bool forward) const
{
    const WordBoundaries bounds = wordBoundaries();
    const QList<qsizetype> &edges = start ? bounds.starts : bounds.ends;
    const qsizetype from = start ? range.start : range.end;
    std::optional<qsizetype> moved;
    if (forward) {
        const auto next = std::upper_bound(edges.cbegin(), edges.cend(), from);
        if (next != edges.cend())
            moved = *next;
    } else {
        const auto next = std::lower_bound(edges.cbegin(), edges.cend(), from);
        if (next != edges.cbegin())
            moved = *(next - 1);
    }
    if (!moved)
        return range;
    TextRange candidate = range;
    if (start) {
        if (*moved >= range.end)
            return range;
        candidate.start = *moved;
    } else {
        if (*moved <= range.start)
            return range;
        candidate.end = *moved;
    }
    const TextRange clamped = TextKit::clamped(m_text, candidate);
    if (onlyWhiteSpace(QStringView(m_text).sliced(clamped.start, clamped.length())))
        return range;
    return candidate;
}

} // namespace velmora
