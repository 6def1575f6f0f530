/*
 * Places theme cards in a grid: columns gives its width, and cells a place for each theme and then
 * for the gaps.
 */
#include "app/inbox_codebook/card_arrangement.h"

#include <algorithm>

namespace velmora {

int CardArrangement::columns(qsizetype themes)
{
    if (themes <= 0)
        return 0;
    // One theme needs the hero's two columns, two themes need three, and three or more need four.
    return 2 + static_cast<int>(std::min<qsizetype>(themes - 1, 2));
}

QList<CardArrangement::Cell> CardArrangement::cells(qsizetype themes)
{
    QList<Cell> cells;
    if (themes <= 0)
        return cells;
    cells.append(Cell{0, 0, 0, 2});
    for (qsizetype index = 1; index < std::min<qsizetype>(themes, 3); ++index)
        cells.append(Cell{index, 0, static_cast<int>(index) + 1, 1});
    for (qsizetype index = 3; index < themes; ++index) {
        // Rows below the first start with theme 3: theme 7 has place 4 and lands in row 2, column
        // 0.
        const qsizetype place = index - 3;
        cells.append(Cell{index, static_cast<int>(place / 4) + 1, static_cast<int>(place % 4), 1});
    }
    if (themes > 3) {
        // A copy, since append may move the list's storage.
        const Cell last = cells.constLast();
        for (int column = last.column + 1; column < 4; ++column)
            cells.append(Cell{-1, last.row, column, 1});
    }
    return cells;
}

} // namespace velmora
