#include "app/shell/tray_item.h"

#include "app/import/activity.h"
#include "app/import/activity_menu.h"

#include <QAction>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(TrayItem, ShownExactlyWhileSomeStudyHasALine)
{
    Activity &activity = Activity::shared();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    int opened = 0;
    int reopened = 0;
    TrayItem tray(activity, [&] { ++opened; }, [&] { ++reopened; });
    EXPECT_FALSE(tray.icon().isVisible());
    EXPECT_EQ(tray.icon().toolTip(), "Velmora");

    activity.report(QStringLiteral("Transcribing P1 · 10%"), first);
    EXPECT_TRUE(tray.icon().isVisible());
    EXPECT_EQ(tray.icon().toolTip(), "Transcribing P1 · 10%");
    activity.report(QStringLiteral("Transcribing P2 · 50%"), second);
    activity.report(std::nullopt, first);
    EXPECT_TRUE(tray.icon().isVisible()) << "one study still reports";
    EXPECT_EQ(tray.icon().toolTip(), "Transcribing P2 · 50%");
    activity.report(std::nullopt, second);
    EXPECT_FALSE(tray.icon().isVisible());
    EXPECT_EQ(tray.icon().toolTip(), "Velmora");

    tray.menu().openAction()->trigger();
    EXPECT_EQ(opened, 1);
    emit tray.icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(reopened, 1);
}

} // namespace
