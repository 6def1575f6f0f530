#pragma once

#include "core/study/speaker_role.h"

#include <QList>
#include <QString>

namespace velmora {

// One person heard in an interview: a code within the study, a role, and the
// voice labels of speaker separation that belong to the person.
struct Person {
    QString code;
    SpeakerRole role = SpeakerRole::participant;
    QList<QString> voices;

    bool operator==(const Person &) const = default;
};

size_t qHash(const Person &person, size_t seed = 0);
void encode(JsonWriter &w, const Person &person);
void decode(JsonReader &r, Person &person);

} // namespace velmora
