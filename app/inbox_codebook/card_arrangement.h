#pragma once

#include <QList>
#include <QtGlobal>

namespace velmora {

// Where the theme cards stand: the heaviest theme as the hero across two
// columns, the next two beside it, then rows of four. A short last row is
// completed by fillers, which take no size.
struct CardArrangement {
    static constexpr int gap = 12;

    struct Cell {
        // Index into the themes in weight order; -1 for a filler.
        qsizetype theme = -1;
        int row = 0;
        int column = 0;
        int span = 1;
        bool operator==(const Cell &) const = default;
    };

    static int columns(qsizetype themes);
    static QList<Cell> cells(qsizetype themes);
};

} // namespace velmora
