#pragma once

#include "app/reader/lane_model.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace velmora {

// Where the lanes' drawing area puts everything for one width: the speaker
// bars, each theme lane's line and marks, and the playhead for a time.
// Coordinates start at the area's top left corner. Made again when the
// study, the selection or the width changes, never for a playback tick.
class LanesGeometry {
public:
    static constexpr double rowHeight = 22;
    static constexpr double labelColumnWidth = 170;
    static constexpr double labelGap = 12;
    static constexpr double barHeight = 7;
    static constexpr double barTop = 6;
    static constexpr double barTrim = 1.5;
    static constexpr double shortestBar = 2;
    static constexpr double barRadius = 1.5;
    static constexpr double markWidth = 11;
    static constexpr double markHeight = 9;
    static constexpr double markRadius = 2;
    static constexpr double markLead = 5;
    static constexpr double markTop = 6;
    static constexpr double lineTop = 10;
    static constexpr double lineHeight = 0.5;
    static constexpr double playheadWidth = 1.5;

    struct Bar {
        QRectF rect;
        SpeakerRole speaker = SpeakerRole::participant;
    };
    struct PlacedMark {
        QRectF rect;
        // Index into the model's marks.
        qsizetype mark = 0;
    };

    LanesGeometry() = default;
    LanesGeometry(const LaneModel &model, double width);

    const LaneModel &model() const { return m_model; }
    double width() const { return m_width; }
    // One row per lane and the speaker lane, and 6 more.
    double height() const;
    static double height(qsizetype lanes);

    // Nothing is placed while the width is not positive: a long label can
    // take all of it.
    const QList<Bar> &bars() const { return m_bars; }
    const QList<QRectF> &lines() const { return m_lines; }
    const QList<PlacedMark> &marks() const { return m_marks; }

    // The playhead at a time, not clamped: beyond the length it lies past
    // the right edge. Empty while the width is not positive.
    QRectF playhead(double time) const;
    // The mark under a point, the one drawn last (on top) first.
    std::optional<qsizetype> markAt(const QPointF &point) const;
    // The time under a horizontal position, within the recording; none while
    // the width is not positive.
    std::optional<double> timeAt(double x) const;

private:
    double x(double time) const { return m_width * time / m_model.length(); }

    LaneModel m_model;
    double m_width = 0;
    QList<Bar> m_bars;
    QList<QRectF> m_lines;
    QList<PlacedMark> m_marks;
};

} // namespace velmora
