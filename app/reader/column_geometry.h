#pragma once

#include <QPointF>

namespace velmora {

// Where the parts of a transcript page stand across its width: a gutter for
// the turn labels, the text column and the margin for passage labels. The
// column follows the text scale and the page's width; spare width beyond 90
// is shared between the two sides. A page narrower than the columns need is
// clipped on the right, never scrolled sideways.
struct ColumnGeometry {
    // Between `leftEdge` and the text column, for the time and speaker.
    static constexpr double gutter = 80;
    // Above the first line.
    static constexpr double top = 28;
    // Between the text column and the margin column.
    static constexpr double gap = 70;
    static constexpr double narrowestColumn = 400;
    static constexpr double marginNarrowest = 290;
    static constexpr double marginWidest = 380;

    double scale = 1;
    double textWidth = 500;
    double lastWidth = 900;
    double leftEdge = 48;
    double marginX = 0;
    double marginWidth = 290;

    // Lays the columns out for a visible width.
    void fit(double width);
    // The text column's top left corner in page coordinates.
    QPointF textOrigin() const { return {leftEdge + gutter, top}; }
    // Where the leader lines of margin labels start, right of the column.
    double columnRight() const { return leftEdge + gutter + textWidth; }

    bool operator==(const ColumnGeometry &) const = default;
};

} // namespace velmora
