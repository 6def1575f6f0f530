#pragma once

#include "core/study/speaker_role.h"
#include "core/transcripts/timed_word.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// One speaker turn of a transcript.
struct Turn {
    // The turn's number within its transcript; excerpts and corrections
    // refer to a turn by it.
    qint64 id = 0;
    SpeakerRole speaker = SpeakerRole::participant;
    QString text;
    // Seconds from the start of the recording; absent for untimed turns.
    std::optional<double> start;
    std::optional<QList<TimedWord>> words;
    // The voice label that speaker separation gave the turn.
    std::optional<QString> voice;

    bool operator==(const Turn &) const = default;
};

size_t qHash(const Turn &turn, size_t seed = 0);
void encode(JsonWriter &w, const Turn &turn);
void decode(JsonReader &r, Turn &turn);

} // namespace velmora
