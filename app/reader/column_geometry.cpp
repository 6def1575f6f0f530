/*
 * Works out the column positions from the page's width and the text scale.
 */
#include "app/reader/column_geometry.h"

#include <algorithm>

namespace velmora {

void ColumnGeometry::fit(double width)
{
    lastWidth = width;
    // 488 is 48 + gutter + gap + marginNarrowest.
    textWidth = std::max(std::min(width - 488, scale * 500), narrowestColumn);
    const double spare = width - (textWidth + gutter + 48 + gap + marginNarrowest);
    marginWidth = spare < 0 ? marginNarrowest : spare > 90 ? marginWidest : marginNarrowest + spare;
    // Width 1100 at scale 1: text 500, spare 112, margin 380, left edge 48 + 22 / 2 = 59.
    leftEdge = 48 + std::max(std::max(spare, 0.0) - 90, 0.0) * 0.5;
    marginX = textWidth + leftEdge + gutter + gap;
}

} // namespace velmora
