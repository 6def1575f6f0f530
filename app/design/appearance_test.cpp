#include "app/design/appearance.h"

#include "app/design/color.h"
#include "app/design/palette.h"
#include "app/design/testing/fake_portal.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

namespace velmora {
namespace {

using testing_support::FakePortal;

// Skips, rather than passes, where no session bus runs.
#define START_OR_SKIP(portal)                                                                  \
    if (!(portal).start())                                                                     \
    GTEST_SKIP() << "no session bus"

bool waitForChange(Appearance &appearance)
{
    QSignalSpy spy(&appearance, &Appearance::changed);
    return spy.wait(5000);
}

TEST(AppearanceTest, PortalAnswersAsynchronouslyAndIsFollowed)
{
    FakePortal portal({{"color-scheme", 1u}, {"contrast", 1u}, {"reduced-motion", 1u}});
    START_OR_SKIP(portal);
    Appearance appearance;
    ASSERT_FALSE(appearance.isDark()); // the offscreen palette is light

    appearance.watchPortal(portal.client(), portal.service());
    // Nothing is waited for: until the answer comes the fallbacks hold.
    EXPECT_FALSE(appearance.isDark());
    const bool changed = waitForChange(appearance);
    EXPECT_EQ(portal.reads, 1);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(appearance.increasedContrast());
    EXPECT_TRUE(appearance.reducedMotion());

    portal.change("color-scheme", 2u);
    ASSERT_TRUE(waitForChange(appearance));
    EXPECT_FALSE(appearance.isDark());
    portal.change("contrast", 0u);
    ASSERT_TRUE(waitForChange(appearance));
    EXPECT_FALSE(appearance.increasedContrast());
    EXPECT_TRUE(appearance.reducedMotion());
}

TEST(AppearanceTest, LaunchOptionOverridesPortalAndPalette)
{
    FakePortal portal({{"color-scheme", 1u}});
    START_OR_SKIP(portal);
    Appearance appearance;
    appearance.watchPortal(portal.client(), portal.service());
    ASSERT_TRUE(waitForChange(appearance));
    ASSERT_TRUE(appearance.isDark());

    appearance.force(ColorScheme::light);
    EXPECT_FALSE(appearance.isDark());
    portal.change("color-scheme", 1u);
    QTest::qWait(100);
    EXPECT_FALSE(appearance.isDark());
    appearance.force(std::nullopt);
    EXPECT_TRUE(appearance.isDark());
}

TEST(AppearanceTest, WithoutAPortalThePaletteDecides)
{
    Appearance appearance;
    ASSERT_FALSE(appearance.isDark());
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QSignalSpy spy(&appearance, &Appearance::changed);
    QApplication::setPalette(dark);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(spy.count(), 1);
    appearance.force(ColorScheme::light);
    EXPECT_FALSE(appearance.isDark());
    appearance.force(std::nullopt);
    QApplication::setPalette(light);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_FALSE(appearance.increasedContrast());
    EXPECT_FALSE(appearance.reducedMotion());
}

TEST(AppearanceTest, NoPreferenceLeavesItToThePalette)
{
    FakePortal portal({{"color-scheme", 0u}});
    START_OR_SKIP(portal);
    QPalette dark = QApplication::palette();
    const QPalette light = dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(dark);
    Appearance appearance;
    appearance.watchPortal(portal.client(), portal.service());
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_FALSE(appearance.increasedContrast());
    EXPECT_FALSE(appearance.reducedMotion());
    QApplication::setPalette(light);
}

TEST(AppearanceTest, AMissingPortalLeavesTheFallbacks)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    Appearance appearance;
    QSignalSpy spy(&appearance, &Appearance::changed);
    appearance.watchPortal(QDBusConnection::sessionBus(), QStringLiteral("org.velmora.test.NoSuchPortal"));
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(appearance.isDark());
}

class PaintCounter : public QWidget {
public:
    int paints = 0;
    QColor seen;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        seen = Color::paper();
    }
};

TEST(AppearanceTest, SharedAppearanceRepaintsViewsWithTheirOtherColours)
{
    FakePortal portal({{"color-scheme", 2u}, {"contrast", 0u}});
    START_OR_SKIP(portal);
    Appearance &shared = Appearance::shared();
    shared.watchPortal(portal.client(), portal.service());
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 1; }, 5000));
    QTest::qWait(50);

    PaintCounter view;
    view.resize(40, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }));
    EXPECT_EQ(view.seen, Palette::paper.resolve(ColorScheme::light));
    EXPECT_EQ(Color::muted(), Palette::mutedBase.resolve(ColorScheme::light));

    const int before = view.paints;
    portal.change("color-scheme", 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > before; }, 5000));
    EXPECT_EQ(view.seen, Palette::paper.resolve(ColorScheme::dark));

    portal.change("contrast", 1u);
    ASSERT_TRUE(waitForChange(shared));
    EXPECT_EQ(Color::muted(), Palette::text2.resolve(ColorScheme::dark));

    // Leave the shared appearance as the other tests expect it.
    shared.watchPortal(QDBusConnection(QString()), QString());
    EXPECT_FALSE(shared.isDark());
    EXPECT_FALSE(shared.increasedContrast());
}

} // namespace
} // namespace velmora
