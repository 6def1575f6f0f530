#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// One excerpt as the on-device model fills it in for a chunk.
struct GeneratedExcerpt {
    QString code;
    QString quote;
    qint64 turn = 0;

    bool operator==(const GeneratedExcerpt &) const = default;
};

} // namespace velmora
