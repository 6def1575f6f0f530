#pragma once

#include <QPointF>
#include <QUuid>

#include <functional>
#include <optional>

namespace velmora {

class LanesGeometry;

// Turns presses in the lanes' area into what they ask for, decided when the
// press ends: a press and release on the same mark selects its passage and
// plays from its turn; any other release seeks to the time under it, within
// the recording. Positions are in the area's coordinates.
class LanesController {
public:
    struct Actions {
        std::function<void(const QUuid &)> select;
        std::function<void(double)> seek;
    };

    explicit LanesController(Actions actions) : m_actions(std::move(actions)) {}

    // The geometry must outlive its use here; the view owns it.
    void setGeometry(const LanesGeometry *geometry) { m_geometry = geometry; }

    void press(const QPointF &at);
    void release(const QPointF &at);
    // The press went elsewhere (the window lost the mouse).
    void cancel() { m_pressed = false; }
    bool isPressed() const { return m_pressed; }

private:
    Actions m_actions;
    const LanesGeometry *m_geometry = nullptr;
    bool m_pressed = false;
    std::optional<qsizetype> m_pressedMark;
};

} // namespace velmora
