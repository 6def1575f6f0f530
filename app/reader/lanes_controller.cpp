/*
 * Press records the mark under the point; release acts only after a press, comparing the two marks
 * by index to choose between selecting with a seek and a plain seek.
 */
#include "app/reader/lanes_controller.h"

#include "app/reader/lanes_geometry.h"

namespace velmora {

void LanesController::press(const QPointF &at)
{
    if (!m_geometry)
        return;
    m_pressed = true;
    m_pressedMark = m_geometry->markAt(at);
}

void LanesController::release(const QPointF &at)
{
    if (!m_pressed || !m_geometry)
        return;
    m_pressed = false;
    const std::optional<qsizetype> mark = m_geometry->markAt(at);
    // Both optionals are empty, and so equal, when press and release miss the marks; the first
    // test keeps that case out.
    if (mark && mark == m_pressedMark) {
        // A copy: selecting makes the geometry anew.
        const LaneModel::Mark hit = m_geometry->model().marks()[*mark];
        if (m_actions.select)
            m_actions.select(hit.excerpt);
        if (m_actions.seek)
            m_actions.seek(hit.start);
        return;
    }
    if (const std::optional<double> time = m_geometry->timeAt(at.x()); time && m_actions.seek)
        m_actions.seek(*time);
}

} // namespace velmora
