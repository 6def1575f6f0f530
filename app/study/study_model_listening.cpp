// What the researcher has heard of a recording, and the people behind its
// voices.
#include "app/study/study_model.h"

#include "app/study/study_tr.h"
#include "core/study/people.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void StudyModel::heard(const QUuid &interview, double from, double to, bool reachedEnd)
{
    const QList<InterviewRecord> &interviews = m_file.interviews;
    const auto found = std::find_if(interviews.begin(), interviews.end(),
                                    [&](const InterviewRecord &r) { return r.id == interview; });
    if (found == interviews.end())
        return;
    const qsizetype index = found - interviews.begin();
    const std::optional<double> duration = found->duration;
    Listening listening = found->listening.value_or(Listening{});

    // A playback position past the end of a recording of known length
    // would only grow the bitmap with buckets no one can hear. An end that
    // is not finite is left alone, so that the stretch marks nothing rather
    // than everything up to the end.
    if (duration && std::isfinite(*duration) && std::isfinite(to))
        to = std::min(to, *duration);
    listening.hear(from, to);

    bool through = false;
    if (reachedEnd && !listening.through && duration && *duration > 0 &&
        listening.heardShare(*duration) >= Listening::share) {
        listening.through = Date::now();
        through = true;
    }
    // Nothing heard yet stays no record at all.
    if (found->listening.value_or(Listening{}) == listening)
        return;
    // Not a named change: listening is never undone.
    m_file.interviews[index].listening = std::move(listening);
    emit fileChanged();
    scheduleSave();
    if (through) {
        StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::listenedThrough);
        event.interview = interview;
        record(std::move(event));
    }
}

std::optional<QList<Person>> StudyModel::people(const QUuid &interview) const
{
    const std::optional<InterviewRecord> found = this->interview(interview);
    if (!found)
        return std::nullopt;
    if (found->people)
        return found->people;
    if (!found->transcript)
        return std::nullopt;
    QSet<QString> interviewers;
    for (const Turn &turn : found->transcript->turns)
        if (turn.speaker == SpeakerRole::interviewer && turn.voice)
            interviewers.insert(*turn.voice);
    return People::make(*found->transcript, interviewers, found->code);
}

// Whether the excerpt keeps some participant's words: a turn number the
// transcript lacks keeps it too, since nothing says it is the interviewer's.
static bool keepsParticipantWords(const Transcript &transcript, const Excerpt &excerpt)
{
    const Excerpt::TurnRange turns = excerpt.turns();
    for (qint64 n = turns.first; n <= turns.last; ++n) {
        const std::optional<Turn> turn = transcript.turn(n);
        if (!turn || turn->speaker == SpeakerRole::participant)
            return true;
    }
    return false;
}

void StudyModel::setPeople(const QUuid &interview, const QList<Person> &persons, const QString &name)
{
    StudyEvent event = newEvent(StudyEvent::Who::researcher, StudyEvent::What::speakers);
    event.interview = interview;
    change(name, std::move(event), [&](StudyFile &study) {
        const QList<InterviewRecord> &interviews = std::as_const(study).interviews;
        const auto found = std::find_if(interviews.begin(), interviews.end(),
                                        [&](const InterviewRecord &r) { return r.id == interview; });
        if (found == interviews.end() || !found->transcript)
            return;
        InterviewRecord &r = study.interviews[found - interviews.begin()];
        r.transcript = People::applying(persons, *r.transcript);
        r.people = persons;
        const Transcript &transcript = *r.transcript;
        r.excerpts.removeIf([&](const Excerpt &e) { return !keepsParticipantWords(transcript, e); });
    });
}

} // namespace velmora
