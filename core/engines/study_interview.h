#pragma once

#include "core/study/transcript.h"

#include <QMap>
#include <QString>

namespace velmora {

// One interview as the asking engine reads it: its code, its transcript, and
// who speaks each turn (turn number to person code). Never stored.
struct StudyInterview {
    QString participant;
    Transcript transcript;
    QMap<qint64, QString> persons;

    bool operator==(const StudyInterview &) const = default;
};

size_t qHash(const StudyInterview &interview, size_t seed = 0);

} // namespace velmora
