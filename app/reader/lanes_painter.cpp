/*
 * Fills the rectangles the geometry has already placed, choosing colours by the speaker, the
 * mark's state and the selected lane. paint draws the lanes first and the playhead over them;
 * paintLanes puts the painter's state back before the playhead is drawn.
 */
#include "app/reader/lanes_painter.h"

#include "app/design/color.h"
#include "app/reader/lanes_geometry.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

// Multiplies the colour's own alpha instead of replacing it, so an ink that is already translucent
// gets fainter still.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void fillRounded(QPainter &painter, const QRectF &rect, double radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

QColor LanesPainter::barColor(bool interviewer)
{
    return interviewer ? faded(Color::suggestedInk(), 0.45) : Color::suggestedInk();
}

QColor LanesPainter::markColor(bool kept, bool onSelectedLane)
{
    // The selected lane matters to kept passages only, which go from 0.55 of the ink's alpha to
    // all of it.
    if (!kept)
        return faded(Color::suggestedInk(), 0.70);
    return onSelectedLane ? Color::accentInk() : faded(Color::accentInk(), 0.55);
}

void LanesPainter::paintLanes(QPainter &painter, const LanesGeometry &geometry)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const LanesGeometry::Bar &bar : geometry.bars())
        fillRounded(painter, bar.rect, LanesGeometry::barRadius, barColor(bar.speaker == SpeakerRole::interviewer));
    const LaneModel &model = geometry.model();
    const QColor hairline = Color::hairline();
    for (const QRectF &line : geometry.lines())
        painter.fillRect(line, hairline);
    for (const LanesGeometry::PlacedMark &placed : geometry.marks()) {
        const LaneModel::Mark &mark = model.marks()[placed.mark];
        fillRounded(painter, placed.rect, LanesGeometry::markRadius,
                    markColor(mark.state == ExcerptState::kept, model.isSelectedLane(mark.lane)));
    }
    painter.restore();
}

void LanesPainter::paintPlayhead(QPainter &painter, const LanesGeometry &geometry, double time)
{
    // The rectangle is empty when the width is not positive or the time is not finite.
    const QRectF playhead = geometry.playhead(time);
    if (!playhead.isEmpty())
        painter.fillRect(playhead, Color::ink());
}

void LanesPainter::paint(QPainter &painter, const LanesGeometry &geometry, double time)
{
    paintLanes(painter, geometry);
    paintPlayhead(painter, geometry, time);
}

} // namespace velmora
