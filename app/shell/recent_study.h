#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace velmora {

// One row of the study library as the shell lists it: a study file in the
// studies folder that decodes.
struct RecentStudy {
    QUuid id;
    QString name;
    int interviews = 0;
    QDateTime modified;
    bool isSample = false;

    bool operator==(const RecentStudy &) const = default;
};

} // namespace velmora
