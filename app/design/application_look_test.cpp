#include "app/design/application_look.h"

#include "app/design/appearance.h"
#include "app/design/application_style.h"
#include "app/design/contrast.h"
#include "app/design/palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct Pair {
    const char *name;
    QPalette::ColorRole text;
    QPalette::ColorRole ground;
};

// Every text role a standard widget draws, on the ground it draws it on.
constexpr Pair textPairs[] = {
    {"window text", QPalette::WindowText, QPalette::Window},
    {"field text", QPalette::Text, QPalette::Base},
    {"placeholder", QPalette::PlaceholderText, QPalette::Base},
    {"placeholder on the window", QPalette::PlaceholderText, QPalette::Window},
    {"button text", QPalette::ButtonText, QPalette::Button},
    {"tooltip", QPalette::ToolTipText, QPalette::ToolTipBase},
    {"selection", QPalette::HighlightedText, QPalette::Highlight},
    {"link", QPalette::Link, QPalette::Base},
};

TEST(ApplicationLookTest, EveryTextRoleReadsOnItsGroundInEveryAppearance)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const bool contrast : {false, true}) {
            const QPalette palette = ApplicationLook::palette(scheme, contrast);
            for (const Pair &pair : textPairs) {
                SCOPED_TRACE(std::string(pair.name) + (scheme == ColorScheme::dark ? " dark" : " light")
                             + (contrast ? " contrast" : ""));
                EXPECT_GE(Contrast::ratio(palette.color(QPalette::Active, pair.text),
                                          palette.color(QPalette::Active, pair.ground)),
                          4.5);
            }
        }
    }
}

TEST(ApplicationLookTest, GroundsAreTheViewColoursNotTheToolkits)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const QPalette palette = ApplicationLook::palette(scheme, false);
        EXPECT_EQ(palette.color(QPalette::Window), Palette::paper.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Base), Palette::card.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::WindowText), Palette::text.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Highlight), Palette::accent.resolve(scheme));
        // Disabled text is the muted ink of the contrast setting.
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), Palette::mutedBase.resolve(scheme));
        EXPECT_EQ(ApplicationLook::palette(scheme, true).color(QPalette::Disabled, QPalette::Text),
                  Palette::text2.resolve(scheme));
    }
}

TEST(ApplicationLookTest, InstalledPaletteFollowsTheAppearanceAndIsNotTakenForTheSystems)
{
    Appearance &appearance = Appearance::shared();
    ApplicationLook::install();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::paper.resolve(appearance.scheme()));

    appearance.force(ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::paper.resolve(ColorScheme::dark));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), Palette::text.resolve(ColorScheme::dark));

    // Our own dark palette must not turn the system's light into dark.
    appearance.force(std::nullopt);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::paper.resolve(ColorScheme::light));
}

TEST(ApplicationLookTest, ScrollBarsLieOverTheContentAndSwitchesAreSmall)
{
    ApplicationLook::install();
    QScrollBar bar;
    EXPECT_TRUE(bar.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar));

    QCheckBox plain(QStringLiteral("Plain"));
    QCheckBox toggle(QStringLiteral("Switch"));
    toggle.setProperty(ApplicationStyle::switchProperty, true);
    EXPECT_EQ(toggle.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &toggle), ApplicationStyle::switchWidth);
    EXPECT_EQ(toggle.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &toggle),
              ApplicationStyle::switchHeight);
    EXPECT_LT(plain.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &plain), ApplicationStyle::switchWidth);
}

} // namespace
} // namespace velmora
