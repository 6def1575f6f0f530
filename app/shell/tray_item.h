#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace velmora {

class Activity;
class ActivityMenu;

// The tray item: shown exactly while some study reports an activity line,
// with the activity menu, the line as its tooltip ("Velmora" without one),
// and a click that reopens Velmora.
class TrayItem : public QObject {
    Q_OBJECT

public:
    TrayItem(Activity &activity, std::function<void()> open, std::function<void()> reopen,
             QObject *parent = nullptr);
    ~TrayItem() override;

    QSystemTrayIcon &icon() const { return *m_icon; }
    ActivityMenu &menu() const { return *m_menu; }

private:
    void update();

    Activity &m_activity;
    std::unique_ptr<ActivityMenu> m_menu;
    QSystemTrayIcon *m_icon;
};

} // namespace velmora
