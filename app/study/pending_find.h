#pragma once

#include <QUuid>

namespace velmora {

// A find-in-study hit for the transcript view to show and select. Offset
// and length count characters (grapheme clusters) of the turn's text.
struct PendingFind {
    QUuid interview;
    qint64 turn = 0;
    int offset = 0;
    int length = 0;

    bool operator==(const PendingFind &) const = default;
};

} // namespace velmora
