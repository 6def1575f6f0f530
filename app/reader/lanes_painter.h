#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace velmora {

class LanesGeometry;

// Draws the lanes' area from its geometry: speaker bars, then each lane's
// line and marks, then the playhead. Colours are read as it paints, so the
// picture follows the appearance.
class LanesPainter {
public:
    static void paint(QPainter &painter, const LanesGeometry &geometry, double time);
    // Everything but the playhead.
    static void paintLanes(QPainter &painter, const LanesGeometry &geometry);
    static void paintPlayhead(QPainter &painter, const LanesGeometry &geometry, double time);

    // The colour of a participant's or an interviewer's bar.
    static QColor barColor(bool interviewer);
    // The colour of a passage's mark.
    static QColor markColor(bool kept, bool onSelectedLane);
};

} // namespace velmora
