#pragma once

#include "core/study/excerpt.h"
#include "core/study/interview_status.h"
#include "core/study/listening.h"
#include "core/study/memo.h"
#include "core/study/person.h"
#include "core/study/transcript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// One interview of a study: where it came from, how far processing has got,
// its transcript and excerpts, and the researcher's memo, people and
// listening record for it.
struct InterviewRecord {
    QUuid id;
    // The participant code, such as "P1".
    QString code;
    // A free description of the participant's role; empty when not given.
    QString role;
    // The imported file's name, with its extension.
    QString sourceName;
    std::optional<QByteArray> sourceBookmark;
    std::optional<double> duration;
    std::optional<qint64> speakers;
    InterviewStatus status;
    std::optional<Transcript> transcript;
    QList<Excerpt> excerpts;
    // Suggestions held back until the researcher says the interview was read.
    std::optional<QList<Excerpt>> heldSuggestions;
    std::optional<Memo> memo;
    std::optional<QList<Person>> people;
    std::optional<Listening> listening;

    // "P2", or "P2 · Nurse" with a role.
    QString title() const;

    // Moves the held suggestions into the excerpts, except those that overlap
    // a confirmed excerpt of the same turn, then sorts the excerpts by turn
    // (stably). Returns the suggestions it moved, in held order.
    QList<Excerpt> releaseHeldSuggestions();

    bool operator==(const InterviewRecord &) const = default;
};

size_t qHash(const InterviewRecord &interview, size_t seed = 0);
void encode(JsonWriter &w, const InterviewRecord &interview);
void decode(JsonReader &r, InterviewRecord &interview);

} // namespace velmora
