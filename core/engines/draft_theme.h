#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

// A theme proposed for an empty codebook: its name, a summary, and the ids
// of the excerpts grouped under it, in the order they were given.
struct DraftTheme {
    QString name;
    QString summary;
    QList<QUuid> excerptIDs;

    bool operator==(const DraftTheme &) const = default;
};

} // namespace velmora
