#pragma once

#include "core/study/transcript.h"
#include "core/transcripts/speaker_span.h"
#include "core/transcripts/timed_turn.h"
#include "core/transcripts/transcription.h"
#include "core/transcripts/turn_outline.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Speaker turns from recognised words and the spans of the voices: each word
// goes to the voice speaking at its middle, and consecutive words of one
// voice form a turn. Also suggests which voice is the interviewer.
class TurnBuilder {
public:
    TurnBuilder() = delete;

    // The label of the single voice when there are no spans.
    static inline const QString defaultLabel = QStringLiteral("S1");

    static QList<TimedTurn> timedTurns(const Transcription &transcription, const QList<SpeakerSpan> &speakers);
    static QList<TurnOutline> turns(const Transcription &transcription, const QList<SpeakerSpan> &speakers);

    // The texts run together, then every run of white space made one space
    // and the ends trimmed.
    static QString join(const QStringList &texts);

    // The voice that asks the most questions; of voices that ask equally
    // many, the one with fewer words, and of those the one heard first.
    // Absent without turns.
    static std::optional<QString> suggestInterviewer(const QList<TurnOutline> &turns);

    static Transcript transcript(const Transcription &transcription, const QList<SpeakerSpan> &speakers,
                                 const std::optional<QString> &interviewer, const QString &question);

    // The words of a transcription in order; a segment without words counts
    // as one word made from the segment itself.
    static QList<TimedWord> words(const Transcription &transcription);
};

} // namespace velmora
