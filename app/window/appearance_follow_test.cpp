// The study window under the system's accessibility settings: reduced motion
// shows and hides the palette at once, and increased contrast turns muted
// text to the second ink at the next paint.
#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/palette.h"
#include "app/design/testing/fake_portal.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/command_palette.h"
#include "app/window/study_window_view.h"

#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class AppearanceFollowTest : public StudyModelTest {
protected:
    void TearDown() override
    {
        view.reset();
        Appearance::shared().watchPortal(QDBusConnection(QStringLiteral("none")), QStringLiteral("org.none"));
        StudyModelTest::TearDown();
    }
    // The shared appearance following a portal that offers `settings`.
    bool follow(FakePortal &portal)
    {
        if (!portal.start())
            return false;
        QSignalSpy spy(&Appearance::shared(), &Appearance::changed);
        Appearance::shared().watchPortal(portal.client(), portal.service());
        return spy.wait(5000);
    }
    double opacity() const
    {
        return static_cast<QGraphicsOpacityEffect *>(view->palette()->graphicsEffect())->opacity();
    }
    void showView()
    {
        open();
        view = std::make_unique<StudyWindowView>(*model);
        view->resize(1200, 760);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    std::unique_ptr<StudyWindowView> view;
};

TEST_F(AppearanceFollowTest, ReducedMotionShowsAndHidesThePaletteAtOnce)
{
    FakePortal portal({{"reduced-motion", 1u}, {"contrast", 1u}});
    if (!follow(portal))
        GTEST_SKIP() << "no session bus";
    showView();
    ASSERT_TRUE(Appearance::shared().reducedMotion());
    model->setShowPalette(true);
    EXPECT_EQ(opacity(), 1.0);
    QPointer<CommandPalette> shown = view->palette();
    model->setShowPalette(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(Color::muted(), Palette::text2.resolve(Appearance::shared().scheme()));

    portal.change("reduced-motion", 0u);
    QSignalSpy spy(&Appearance::shared(), &Appearance::changed);
    ASSERT_TRUE(spy.wait(5000));
    model->setShowPalette(true);
    EXPECT_LT(opacity(), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([this] { return opacity() == 1.0; }, 1000));
}

} // namespace
} // namespace velmora
