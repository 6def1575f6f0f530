#pragma once

#include <QMenu>

#include <functional>

class QAction;

namespace velmora {

class Activity;

// The menu of the tray item: the activity line (with "Paused. " before it
// while paused), "Open Velmora", and the switch that pauses or resumes all
// processing. Kept in step with the activity as it changes.
class ActivityMenu final : public QMenu {
    Q_OBJECT

public:
    explicit ActivityMenu(std::function<void()> open, QWidget *parent = nullptr);
    ActivityMenu(std::function<void()> open, Activity &activity, QWidget *parent = nullptr);

    QAction *lineAction() const { return m_line; }
    QAction *openAction() const { return m_open; }
    QAction *pauseAction() const { return m_pause; }

private:
    void update();

    Activity &m_activity;
    std::function<void()> m_onOpen;
    QAction *m_line = nullptr;
    QAction *m_open = nullptr;
    QAction *m_pause = nullptr;
};

} // namespace velmora
