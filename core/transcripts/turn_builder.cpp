#include "core/transcripts/turn_builder.h"

#include "core/study/hashing.h"
#include "core/study/text_kit.h"

#include <QHash>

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
    return TextKit::splitAtWhiteSpace(texts.join(QString())).join(u' ');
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
        for (const QString &character : TextKit::characters(turn.text)) {
            if (character == u"?" || character == u"\uFF1F")
                ++c.questions;
        }
        c.words += std::max<qsizetype>(1, turn.text.split(u' ', Qt::SkipEmptyParts).size());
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
