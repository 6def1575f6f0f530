/*
 * Scales a model's times to one width in the constructor and keeps the resulting rectangles for
 * drawing and hit tests. Bars, marks and the playhead get their position from x(), and timeAt runs
 * the same proportion backwards, so a position leads back to the time drawn there.
 */
#include "app/reader/lanes_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

double LanesGeometry::height(qsizetype lanes)
{
    return static_cast<double>(lanes + 1) * rowHeight + 6;
}

double LanesGeometry::height() const
{
    return height(m_model.themes().size());
}

LanesGeometry::LanesGeometry(const LaneModel &model, double width) : m_model(model), m_width(width)
{
    // Written as a negated comparison so that NaN is caught too; the lists then stay empty.
    if (!(m_width > 0) || !std::isfinite(m_width))
        return;
    const double length = m_model.length();
    for (const LaneModel::Turn &turn : m_model.turns()) {
        const double seconds = static_cast<double>(turn.words) / LaneModel::wordsPerSecond;
        // At 600 wide for 600 s, 47 words give 20 - 1.5 = 18.5; one word comes out negative and
        // gets 2.
        const double barWidth = std::max(m_width * seconds / length - barTrim, shortestBar);
        m_bars.append({QRectF(x(turn.start), barTop, barWidth, barHeight), turn.speaker});
    }
    for (qsizetype lane = 0; lane < m_model.themes().size(); ++lane)
        m_lines.append(QRectF(0, static_cast<double>(lane + 1) * rowHeight + lineTop, m_width, lineHeight));
    const QList<LaneModel::Mark> &marks = m_model.marks();
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // Row 0 belongs to the speakers, so lane 0 starts at 22 and its marks at 28.
        const double top = static_cast<double>(marks[i].lane + 1) * rowHeight + markTop;
        m_marks.append({QRectF(x(marks[i].start) - markLead, top, markWidth, markHeight), i});
    }
}

QRectF LanesGeometry::playhead(double time) const
{
    if (!(m_width > 0) || !std::isfinite(time))
        return {};
    return QRectF(x(time), 0, playheadWidth, height());
}

std::optional<qsizetype> LanesGeometry::markAt(const QPointF &point) const
{
    for (auto placed = m_marks.crbegin(); placed != m_marks.crend(); ++placed) {
        if (placed->rect.contains(point))
            return placed->mark;
    }
    return std::nullopt;
}

std::optional<double> LanesGeometry::timeAt(double position) const
{
    if (!(m_width > 0) || !std::isfinite(m_width) || !std::isfinite(position))
        return std::nullopt;
    return std::clamp(m_model.length() * position / m_width, 0.0, m_model.length());
}

} // namespace velmora
