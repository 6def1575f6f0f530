#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace velmora {

// How a codebook changed, for carrying excerpts' filing over: the new id of
// each old theme id that changed (merged or replaced), and the ids of the
// themes that are new.
struct CodebookChange {
    QMap<QString, QString> mapping;
    QStringList added;

    bool operator==(const CodebookChange &) const = default;
};

} // namespace velmora
