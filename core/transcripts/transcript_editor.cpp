#include "core/transcripts/transcript_editor.h"

#include "core/study/hashing.h"
#include "core/study/text_kit.h"
#include "core/transcripts/transcript_layout.h"
#include "core/transcripts/word_timings.h"

#include <algorithm>

namespace velmora {

size_t qHash(const TurnEdit &edit, size_t seed)
{
    return hashing::combine(seed, edit.transcript, edit.excerpts, edit.changed, edit.wordsChanged);
}

TranscriptEditor::Stretch TranscriptEditor::changedStretch(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype common = 0;
    const qsizetype limit = shorter - prefix;
    while (common < limit && before[before.size() - 1 - common] == after[after.size() - 1 - common])
        ++common;
    return {prefix, before.size() - common, after.size() - common};
}

QList<TimedWord> TranscriptEditor::realign(const QList<TimedWord> &words, const QString &before, const QString &after,
                                           Stretch stretch)
{
    const QList<std::optional<TextRange>> located = WordTimings::ranges(words, before, 0);
    QList<TimedWord> kept, following;
    std::optional<TextRange> lastKept, firstFollowing;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!located[i])
            continue;
        if (located[i]->end <= stretch.prefix) {
            kept.append(words[i]);
            lastKept = located[i];
        } else if (located[i]->start >= stretch.oldEnd) {
            if (!firstFollowing)
                firstFollowing = located[i];
            following.append(words[i]);
        }
    }

    const qsizetype shift = stretch.newEnd - stretch.oldEnd;
    const qsizetype gapStart = lastKept ? lastKept->end : 0;
    const qsizetype gapEnd = firstFollowing ? firstFollowing->start + shift : after.size();
    const double startBound = !kept.isEmpty() ? kept.last().end : (words.isEmpty() ? 0.0 : words.first().start);
    const double endBound = !following.isEmpty() ? following.first().start
                                                 : (words.isEmpty() ? startBound : words.last().end);

    QList<TimedWord> out = kept;
    if (gapEnd > gapStart) {
        const TextRange gap = TextKit::clamped(after, {gapStart, gapEnd});
        const QStringView gapText = QStringView(after).sliced(gap.start, gap.length());
        const QList<TextRange> gapWords = TextKit::words(gapText);
        const double each = std::max(endBound - startBound, 0.0) / double(std::max<qsizetype>(gapWords.size(), 1));
        for (qsizetype k = 0; k < gapWords.size(); ++k) {
            const QString word = gapText.sliced(gapWords[k].start, gapWords[k].length()).toString();
            out.append({startBound + double(k) * each, startBound + double(k + 1) * each, u' ' + word, std::nullopt});
        }
    }
    out.append(following);
    return out;
}

static qsizetype wordCount(QStringView text)
{
    return TextKit::splitAtWhiteSpace(text).size();
}

TurnEdit TranscriptEditor::edit(const Transcript &transcript, const QList<Excerpt> &excerpts, qint64 turn,
                                const QString &text)
{
    TurnEdit unchanged{transcript, excerpts, {}, 0};
    const auto found = std::find_if(transcript.turns.cbegin(), transcript.turns.cend(),
                                    [&](const Turn &candidate) { return candidate.id == turn; });
    if (found == transcript.turns.cend())
        return unchanged;
    const qsizetype position = found - transcript.turns.cbegin();
    const QString oldText = found->text;
    if (TextKit::nfc(oldText) == TextKit::nfc(text))
        return unchanged;

    const TranscriptLayout oldLayout(transcript);
    const Stretch stretch = changedStretch(oldText, text);

    Transcript corrected = transcript;
    Turn &changedTurn = corrected.turns[position];
    changedTurn.text = text;
    if (changedTurn.words)
        changedTurn.words = realign(*changedTurn.words, oldText, text, stretch);
    const TranscriptLayout newLayout(corrected);

    // The turn's own span, by its place in the transcript, so that a turn
    // number used twice still finds the turn that was corrected.
    const qsizetype turnStart = oldLayout.spans()[position].range.start;
    const qsizetype changeStart = turnStart + stretch.prefix;
    const qsizetype oldStop = turnStart + stretch.oldEnd;
    const qsizetype newStop = turnStart + stretch.newEnd;
    const qsizetype shift = stretch.newEnd - stretch.oldEnd;

    TurnEdit result{corrected, {}, {}, 0};
    for (const Excerpt &excerpt : excerpts) {
        const std::optional<TranscriptLayout::Place> place = oldLayout.span(excerpt);
        if (!place) {
            result.excerpts.append(excerpt);
            continue;
        }
        const qsizetype y = place->range.start;
        const qsizetype x = place->range.end;
        if (x <= changeStart || y >= oldStop) {
            // Outside the change. A passage that was not found where it
            // says stays as it was rather than taking its whole turn as its
            // quote unnoticed.
            if (!place->exact) {
                result.excerpts.append(excerpt);
                continue;
            }
            const qsizetype by = x <= changeStart ? 0 : shift;
            result.excerpts.append(newLayout.place(excerpt, {y + by, x + by}));
            continue;
        }

        TextRange range;
        if (place->exact) {
            const qsizetype start = std::min(changeStart, y);
            const qsizetype end = x > oldStop ? x + shift : newStop;
            range = newLayout.trimmed(end < start ? TextRange{start, start} : TextRange{start, end});
        } else {
            range = newLayout.range(excerpt.turn).value_or(TextRange{});
        }
        Excerpt moved = excerpt;
        if (range.isEmpty())
            moved.at.reset();
        else
            moved = newLayout.place(excerpt, range);
        if (moved.quote != excerpt.quote || range.isEmpty()) {
            moved.before = excerpt.before ? excerpt.before : excerpt.quote;
            if (moved.state == ExcerptState::kept)
                moved.state = ExcerptState::worthALook;
            result.changed.append(excerpt.id);
        }
        result.excerpts.append(moved);
    }

    const qsizetype replaced = wordCount(QStringView(oldText).sliced(stretch.prefix, stretch.oldEnd - stretch.prefix));
    const qsizetype inserted = wordCount(QStringView(text).sliced(stretch.prefix, stretch.newEnd - stretch.prefix));
    result.wordsChanged = int(std::max<qsizetype>({replaced, inserted, 1}));
    return result;
}

TranscriptEditor::Context TranscriptEditor::changeInContext(const QString &before, const QString &now, int context)
{
    const QStringList a = TextKit::splitAtWhiteSpace(before);
    const QStringList b = TextKit::splitAtWhiteSpace(now);
    if (a == b)
        return {before, now};
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < shorter && a[i] == b[i])
        ++i;
    qsizetype j = 0;
    while (j < shorter - i && a[a.size() - 1 - j] == b[b.size() - 1 - j])
        ++j;
    const qsizetype c = std::max(context, 0);
    const qsizetype from = std::max<qsizetype>(i - c, 0);
    const auto cut = [&](const QStringList &words) {
        const qsizetype to = std::min(words.size() - j + std::min(c, j), words.size());
        return words.mid(from, std::max<qsizetype>(to - from, 0)).join(u' ');
    };
    return {cut(a), cut(b)};
}

} // namespace velmora
