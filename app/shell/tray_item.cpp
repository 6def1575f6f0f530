#include "app/shell/tray_item.h"

#include "app/import/activity.h"
#include "app/import/activity_menu.h"
#include "app/import/menu_bar_glyph.h"

#include <QSystemTrayIcon>

namespace velmora {

TrayItem::TrayItem(Activity &activity, std::function<void()> open, std::function<void()> reopen, QObject *parent)
    : QObject(parent), m_activity(activity), m_menu(std::make_unique<ActivityMenu>(std::move(open), activity)),
      m_icon(new QSystemTrayIcon(MenuBarGlyph::image(), this))
{
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [reopen = std::move(reopen)](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger)
            reopen();
    });
    connect(&activity, &Activity::linesChanged, this, &TrayItem::update);
    update();
}

TrayItem::~TrayItem() = default;

void TrayItem::update()
{
    const std::optional<QString> line = m_activity.line();
    m_icon->setToolTip(line.value_or(QStringLiteral("Velmora")));
    m_icon->setVisible(line.has_value());
}

} // namespace velmora
