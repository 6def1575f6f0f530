#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// Words selected in a transcript, waiting to be filed under a theme.
struct PendingSelection {
    QUuid interview;
    // The turn where the selection starts.
    qint64 turn = 0;
    QString quote;
    // UTF-16 offset of the selection within that turn's text.
    std::optional<qint64> at;
    // The last turn of a selection over several turns.
    std::optional<qint64> endTurn;

    bool operator==(const PendingSelection &) const = default;
};

size_t qHash(const PendingSelection &selection, size_t seed = 0);

} // namespace velmora
