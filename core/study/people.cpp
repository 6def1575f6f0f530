#include "core/study/people.h"

namespace velmora::People {

static const QString interviewerCode = QStringLiteral("Interviewer");

// The first person, in list order, whose voices hold `voice`.
static const Person *holderOf(const QList<Person> &persons, const QString &voice)
{
    for (const Person &person : persons) {
        if (person.voices.contains(voice))
            return &person;
    }
    return nullptr;
}

std::optional<QList<Person>> make(const Transcript &transcript, const QSet<QString> &interviewers,
                                  const QString &code)
{
    QStringList voices;
    QSet<QString> seen;
    for (const Turn &turn : transcript.turns) {
        if (turn.voice && !seen.contains(*turn.voice)) {
            seen.insert(*turn.voice);
            voices.append(*turn.voice);
        }
    }
    if (voices.isEmpty())
        return std::nullopt;
    QList<Person> persons;
    for (const QString &voice : voices)
        persons.append({QString(), interviewers.contains(voice) ? SpeakerRole::interviewer : SpeakerRole::participant,
                        {voice}});
    return recoded(std::move(persons), code);
}

QList<Person> recoded(QList<Person> persons, const QString &code)
{
    const qsizetype interviewers = std::count_if(persons.cbegin(), persons.cend(), [](const Person &p) {
        return p.role == SpeakerRole::interviewer;
    });
    const qsizetype participants = persons.size() - interviewers;
    int participantIndex = 0;
    int interviewerNumber = 0;
    for (Person &person : persons) {
        if (person.role == SpeakerRole::participant) {
            person.code = participants == 1 ? code : code + letters(participantIndex);
            ++participantIndex;
        } else {
            ++interviewerNumber;
            person.code = interviewers == 1 ? interviewerCode
                                            : interviewerCode + u' ' + QString::number(interviewerNumber);
        }
    }
    return persons;
}

QString letters(int index)
{
    // Bijective base 26 of index + 1: 0 is "a", 25 "z", 26 "aa", 701 "zz",
    // 702 "aaa"; no interview runs out of codes.
    QString suffix;
    for (qint64 n = qint64(index) + 1; n > 0; n = (n - 1) / 26)
        suffix.prepend(QChar(u'a' + int((n - 1) % 26)));
    return suffix;
}

Transcript applying(const QList<Person> &persons, Transcript transcript)
{
    for (Turn &turn : transcript.turns) {
        if (!turn.voice)
            continue;
        if (const Person *person = holderOf(persons, *turn.voice))
            turn.speaker = person->role;
    }
    return transcript;
}

QList<Person> merging(QList<Person> persons, const QString &code, const QString &into, const QString &interviewCode)
{
    auto find = [&](const QString &wanted) {
        return std::find_if(persons.begin(), persons.end(), [&](const Person &p) { return p.code == wanted; });
    };
    const auto folded = find(code);
    if (folded == persons.end())
        return persons;
    const auto target = find(into);
    if (target == persons.end() || target == folded)
        return persons;
    target->voices.append(folded->voices);
    persons.erase(folded);
    return recoded(std::move(persons), interviewCode);
}

QList<Person> setting(QList<Person> persons, const QString &code, SpeakerRole to, const QString &interviewCode)
{
    for (Person &person : persons) {
        if (person.code == code)
            person.role = to;
    }
    return recoded(std::move(persons), interviewCode);
}

QStringList participantCodes(const InterviewRecord &interview)
{
    QStringList codes;
    if (interview.people) {
        for (const Person &person : *interview.people) {
            if (person.role == SpeakerRole::participant)
                codes.append(person.code);
        }
    }
    if (codes.isEmpty())
        codes.append(interview.code);
    return codes;
}

bool isGroup(const InterviewRecord &interview)
{
    return participantCodes(interview).size() > 1;
}

QString personCode(const InterviewRecord &interview, qint64 turnNumber)
{
    if (!interview.transcript)
        return interview.code;
    const std::optional<Turn> turn = interview.transcript->turn(turnNumber);
    if (!turn)
        return interview.code;
    if (turn->voice && interview.people) {
        if (const Person *person = holderOf(*interview.people, *turn->voice))
            return person->code;
    }
    if (turn->speaker == SpeakerRole::interviewer)
        return interviewerCode;
    return interview.code;
}

QString person(const InterviewRecord &interview, const Excerpt &excerpt)
{
    if (!interview.transcript)
        return interview.code;
    const Excerpt::TurnRange covered = excerpt.turns();
    for (const Turn &turn : interview.transcript->turns) {
        if (turn.id >= covered.first && turn.id <= covered.last && turn.speaker == SpeakerRole::participant)
            return personCode(interview, turn.id);
    }
    return personCode(interview, excerpt.turn);
}

QMap<qint64, QString> persons(const InterviewRecord &interview)
{
    QMap<qint64, QString> map;
    if (!interview.people || !interview.transcript)
        return map;
    // A repeated number is decided by its first turn, even one that gives no
    // entry, as Transcript::turn and so personCode read it.
    QSet<qint64> seen;
    for (const Turn &turn : interview.transcript->turns) {
        if (seen.contains(turn.id))
            continue;
        seen.insert(turn.id);
        if (!turn.voice)
            continue;
        if (const Person *person = holderOf(*interview.people, *turn.voice))
            map.insert(turn.id, person->code);
    }
    return map;
}

std::optional<StudyInterview> forAsking(const InterviewRecord &interview)
{
    if (!interview.transcript)
        return std::nullopt;
    return StudyInterview{interview.code, *interview.transcript, persons(interview)};
}

QStringList participants(const StudyFile &study)
{
    QStringList codes;
    for (const InterviewRecord &interview : study.interviews)
        codes.append(participantCodes(interview));
    return codes;
}

QSet<QString> people(const StudyFile &study, const QString &themeID)
{
    QSet<QString> codes;
    for (const InterviewExcerpt &pair : study.excerpts(themeID))
        codes.insert(person(pair.interview, pair.excerpt));
    return codes;
}

QHash<QUuid, CitedExcerpt> citable(const StudyFile &study)
{
    QHash<QUuid, CitedExcerpt> cited;
    for (const InterviewRecord &interview : study.interviews) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (!cited.contains(excerpt.id))
                cited.insert(excerpt.id, CitedExcerpt{person(interview, excerpt), excerpt});
        }
    }
    return cited;
}

} // namespace velmora::People
