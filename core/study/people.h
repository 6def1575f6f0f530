#pragma once

#include "core/engines/cited_excerpt.h"
#include "core/engines/study_interview.h"
#include "core/study/person.h"
#include "core/study/speaker_role.h"
#include "core/study/study_file.h"
#include "core/study/transcript.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velmora {

// The people of an interview: which voices of speaker separation belong to
// which person, each person's role, and the code each goes by. Codes follow
// one scheme and are recomputed from the list's order and roles after every
// change: one participant goes by the interview's code ("P3"), several by
// the code and a letter ("P3a", "P3b", ...); one interviewer is
// "Interviewer", several are "Interviewer 1", "Interviewer 2", ...
// Pure functions over values.
namespace People {

// One person per distinct voice, in order of first appearance; the voices in
// `interviewers` make interviewers. Absent when no turn has a voice.
std::optional<QList<Person>> make(const Transcript &transcript, const QSet<QString> &interviewers,
                                  const QString &code);
// The same persons, in the same order and roles, with their codes recomputed.
QList<Person> recoded(QList<Person> persons, const QString &code);
// The suffix of the participant at `index`: "a" to "z", then "aa" to "zz",
// then "aaa" and on (the letters count like digits without a zero).
QString letters(int index);
// The transcript with each voiced turn spoken by the role of the first
// person holding its voice; other turns keep their speaker.
Transcript applying(const QList<Person> &persons, Transcript transcript);
// Folds the person `code` into the person `into` (its voices appended to the
// target's); unchanged when either is missing or they are the same person.
QList<Person> merging(QList<Person> persons, const QString &code, const QString &into, const QString &interviewCode);
// Every person whose code is `code` takes the role `to`; then all are recoded.
QList<Person> setting(QList<Person> persons, const QString &code, SpeakerRole to, const QString &interviewCode);

// Questions asked of one interview.

// Its participants' codes, or its own code alone when it has no participant
// among its people.
QStringList participantCodes(const InterviewRecord &interview);
bool isGroup(const InterviewRecord &interview);
// Who speaks a turn: the person holding the turn's voice, else "Interviewer"
// for an interviewer's turn, else the interview's code.
QString personCode(const InterviewRecord &interview, qint64 turn);
// Whose passage an excerpt is: the first participant's turn it covers decides.
QString person(const InterviewRecord &interview, const Excerpt &excerpt);
// Turn number to person code, for the voiced turns whose voice a person
// holds. Should a turn number repeat, its first turn decides.
QMap<qint64, QString> persons(const InterviewRecord &interview);
// The interview as the asking engine reads it; absent without a transcript.
std::optional<StudyInterview> forAsking(const InterviewRecord &interview);

// Questions asked of a whole study.

// Every interview's participant codes, in study order.
QStringList participants(const StudyFile &study);
// The people behind the excerpts filed under a theme.
QSet<QString> people(const StudyFile &study, const QString &themeID);
// Every excerpt (held suggestions left out) with the person it belongs to,
// by id; a repeated id keeps its first excerpt in study order.
QHash<QUuid, CitedExcerpt> citable(const StudyFile &study);

} // namespace People

} // namespace velmora
