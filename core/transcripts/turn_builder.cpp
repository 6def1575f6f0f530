#include "core/transcripts/turn_builder.h"

#include "core/study/hashing.h"
#include "core/study/text_kit.h"

#include <QHash>

#include <algorithm>

namespace velmora {

size_t qHash(const TimedTurn &turn, size_t seed)
{
    return hashing::combine(seed, turn.speaker, turn.start, turn.text, turn.words);
}

size_t qHash(const TurnOutline &turn, size_t seed)
{
    return hashing::combine(seed, turn.speaker, turn.start, turn.text);
}

QList<TimedWord> TurnBuilder::words(const Transcription &transcription)
{
    QList<TimedWord> out;
    for (const TimedSegment &segment : transcription.segments) {
        if (segment.words.isEmpty())
            out.append({segment.start, segment.end, segment.text, segment.confidence});
        else
            out.append(segment.words);
    }
    return out;
}

// The label of the span that holds the word's middle, both ends included;
// else of the nearest span, the first of equally near ones.
static const QString &labelAt(double middle, const QList<SpeakerSpan> &speakers)
{
    for (const SpeakerSpan &span : speakers) {
        if (span.start <= middle && middle <= span.end)
            return span.speaker;
    }
    const SpeakerSpan *nearest = nullptr;
    double nearestDistance = 0;
    for (const SpeakerSpan &span : speakers) {
        const double distance = middle < span.start ? span.start - middle : middle - span.end;
        if (!nearest || distance < nearestDistance) {
            nearest = &span;
            nearestDistance = distance;
        }
    }
    return nearest->speaker;
}

static QString joinedWords(const QList<TimedWord> &words)
{
    QStringList texts;
    texts.reserve(words.size());
    for (const TimedWord &word : words)
        texts.append(word.text);
    return TurnBuilder::join(texts);
}

QList<TimedTurn> TurnBuilder::timedTurns(const Transcription &transcription, const QList<SpeakerSpan> &speakers)
{
    const QList<TimedWord> all = words(transcription);
    QList<TimedTurn> turns;
    if (all.isEmpty())
        return turns;
    if (speakers.isEmpty()) {
        turns.append({defaultLabel, all.first().start, joinedWords(all), all});
        return turns;
    }
    for (const TimedWord &word : all) {
        const QString &label = labelAt((word.start + word.end) * 0.5, speakers);
        if (!turns.isEmpty() && turns.last().speaker == label)
            turns.last().words.append(word);
        else
            turns.append({label, word.start, QString(), {word}});
    }
    for (TimedTurn &turn : turns)
        turn.text = joinedWords(turn.words);
    return turns;
}

QList<TurnOutline> TurnBuilder::turns(const Transcription &transcription, const QList<SpeakerSpan> &speakers)
{
    QList<TurnOutline> out;
    for (const TimedTurn &turn : timedTurns(transcription, speakers))
        out.append({turn.speaker, turn.start, turn.text});
    return out;
}

QString TurnBuilder::join(const QStringList &texts)
{
    return TextKit::simplified(texts.join(QString()));
}

// The characters of a text that are a question mark alone (one followed by
// a combining mark is another character). Counted on the character bounds,
// without making a string of every character of a long interview.
static qsizetype questionMarks(QStringView text)
{
    const auto isMark = [](QChar unit) { return unit == u'?' || unit == u'\uFF1F'; };
    if (std::none_of(text.begin(), text.end(), isMark))
        return 0;
    const QList<qsizetype> bounds = TextKit::characterBounds(text);
    qsizetype count = 0;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        if (bounds[i + 1] - bounds[i] == 1 && isMark(text[bounds[i]]))
            ++count;
    }
    return count;
}

static qsizetype spaceSeparatedPieces(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u' ' && (i == 0 || text[i - 1] == u' '))
            ++count;
    }
    return count;
}

std::optional<QString> TurnBuilder::suggestInterviewer(const QList<TurnOutline> &turns)
{
    struct Counts {
        qsizetype questions = 0;
        qsizetype words = 0;
    };
    // Labels in the order they are first heard, so that a full tie goes to
    // the voice that speaks first.
    QStringList order;
    QHash<QString, Counts> counts;
    for (const TurnOutline &turn : turns) {
        if (!counts.contains(turn.speaker))
            order.append(turn.speaker);
        Counts &c = counts[turn.speaker];
        c.questions += questionMarks(turn.text);
        c.words += std::max<qsizetype>(1, spaceSeparatedPieces(turn.text));
    }
    if (order.isEmpty())
        return std::nullopt;
    QString best = order.first();
    for (const QString &label : order) {
        const Counts &c = counts[label];
        const Counts &b = counts[best];
        if (c.questions > b.questions || (c.questions == b.questions && c.words < b.words))
            best = label;
    }
    return best;
}

Transcript TurnBuilder::transcript(const Transcription &transcription, const QList<SpeakerSpan> &speakers,
                                   const std::optional<QString> &interviewer, const QString &question)
{
    Transcript out;
    out.language = transcription.locale;
    out.question = question;
    int number = 0;
    for (const TimedTurn &timed : timedTurns(transcription, speakers)) {
        Turn turn;
        turn.id = ++number;
        turn.speaker = interviewer && *interviewer == timed.speaker ? SpeakerRole::interviewer : SpeakerRole::participant;
        turn.text = timed.text;
        turn.start = timed.start;
        turn.words = timed.words;
        if (!speakers.isEmpty())
            turn.voice = timed.speaker;
        out.turns.append(turn);
    }
    return out;
}

} // namespace velmora
