#include "app/import/activity.h"
#include "app/import/activity_menu.h"
#include "app/import/menu_bar_glyph.h"

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QUuid study(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

class ActivityTest : public testing::Test {
protected:
    void TearDown() override
    {
        for (int n = 1; n <= 3; ++n)
            activity.report(std::nullopt, study(n));
        activity.setPaused(false);
    }
    Activity &activity = Activity::shared();
};

TEST_F(ActivityTest, LineIsTheFirstInCodePointOrder)
{
    struct Case {
        const char *name;
        QStringList lines; // reported by studies 1, 2, ... in this order
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"no lines", {}, std::nullopt},
        {"whichever came later", {"Transcribing P1 · 4%", "Grouping excerpts into themes"},
         "Grouping excerpts into themes"},
        {"upper case before lower case", {"reading", "Zebra"}, "Zebra"},
        // U+FF21 is one UTF-16 unit above a surrogate but a lower code point.
        {"beyond the BMP after U+FF21", {QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF21")},
         QString::fromUtf8("\uFF21")},
        // "e" and a combining acute are "é" once composed, above "f".
        {"canonical forms", {QString::fromUtf8("e\u0301"), "f"}, "f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < c.lines.size(); ++n)
            activity.report(c.lines[n], study(n + 1));
        EXPECT_EQ(activity.line(), c.line);
        TearDown();
    }
}

TEST_F(ActivityTest, ReportsReplaceAndRemoveOneLinePerStudy)
{
    int changes = 0;
    QObject guard; // the connection ends with the test
    QObject::connect(&activity, &Activity::linesChanged, &guard, [&changes] { ++changes; });
    activity.report(std::nullopt, study(1)); // nothing to remove: no error
    EXPECT_EQ(activity.line(), std::nullopt);
    activity.report(QStringLiteral("b"), study(1));
    activity.report(QStringLiteral("b"), study(1));
    activity.report(QStringLiteral("c"), study(2));
    activity.report(QStringLiteral("d"), study(1)); // replaces "b"
    EXPECT_EQ(activity.line(), QStringLiteral("c"));
    activity.report(std::nullopt, study(2));
    EXPECT_EQ(activity.line(), QStringLiteral("d"));
    EXPECT_EQ(changes, 6);
}

TEST_F(ActivityTest, MenuFollowsTheLineAndTheSwitch)
{
    int opened = 0;
    ActivityMenu menu([&opened] { ++opened; });
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(menu.openAction()->text(), QStringLiteral("Open Velmora"));

    activity.report(QStringLiteral("Transcribing Tom & Ann · 5%"), study(1));
    EXPECT_EQ(menu.lineAction()->text(), QStringLiteral("Transcribing Tom && Ann · 5%"));
    EXPECT_FALSE(menu.lineAction()->isEnabled());
    EXPECT_EQ(menu.pauseAction()->text(), QStringLiteral("Pause"));

    menu.pauseAction()->trigger();
    EXPECT_TRUE(activity.paused());
    EXPECT_EQ(menu.lineAction()->text(), QStringLiteral("Paused. Transcribing Tom && Ann · 5%"));
    EXPECT_EQ(menu.pauseAction()->text(), QStringLiteral("Resume"));
    activity.report(std::nullopt, study(1));
    EXPECT_EQ(menu.lineAction()->text(), QStringLiteral("Paused. "));

    menu.pauseAction()->trigger();
    EXPECT_FALSE(activity.paused());
    EXPECT_EQ(menu.lineAction()->text(), QString());
    EXPECT_EQ(menu.pauseAction()->text(), QStringLiteral("Pause"));
    menu.openAction()->trigger();
    EXPECT_EQ(opened, 1);
}

// The share of the glyph's pixels drawn, and whether all are in `color`.
std::pair<double, bool> coverage(const QIcon &icon, const QColor &color)
{
    const QImage image = icon.pixmap(QSize(18, 18), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    bool inColor = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++drawn;
            // Edges are blended; the full pixels show the colour.
            if (pixel.alpha() == 255)
                inColor = inColor && pixel.rgb() == color.rgb();
        }
    return {double(drawn) / (image.width() * image.height()), inColor};
}

TEST(MenuBarGlyphTest, GlyphAt18InTheTextColourElseTheWaveform)
{
    const QColor red(200, 10, 10);
    struct Case {
        const char *name;
        const char *glyph;
        const char *fallback;
        bool drawn;
    };
    const Case cases[] = {
        {"our glyph", "menubar-template", "nowhere", true},
        {"glyph missing", "nowhere", "waveform", true},
        {"neither", "nowhere", "none", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon icon = MenuBarGlyph::Internal::make(c.glyph, c.fallback, red);
        ASSERT_EQ(!icon.isNull(), c.drawn);
        if (!c.drawn)
            continue;
        EXPECT_EQ(icon.availableSizes().first(), QSize(18, 18));
        const auto [share, inColor] = coverage(icon, red);
        EXPECT_GT(share, 0.05);
        EXPECT_TRUE(inColor);
    }
    // The glyph and the symbol differ, so the fallback is really another
    // drawing.
    EXPECT_NE(MenuBarGlyph::Internal::make("menubar-template", "none", red).pixmap(18).toImage(),
              MenuBarGlyph::Internal::make("nowhere", "waveform", red).pixmap(18).toImage());
    EXPECT_FALSE(MenuBarGlyph::image().isNull());
}

} // namespace
} // namespace velmora
