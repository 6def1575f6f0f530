#include "app/design/palette.h"

#include "app/design/appearance.h"
#include "app/design/color.h"

#include <gmock/gmock.h>

namespace velmora {
namespace {

QString rgba(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper() + QStringLiteral(" %1").arg(color.alphaF(), 0, 'f', 2);
}

TEST(PaletteTest, ColoursPerAppearanceAndContrast)
{
    struct Case {
        const char *name;
        DynamicColor color;
        ColorScheme scheme;
        const char *expected;
    };
    const Case cases[] = {
        {"accent light", Palette::accent, ColorScheme::light, "#2B635B 1.00"},
        {"accent dark", Palette::accent, ColorScheme::dark, "#6FB3A6 1.00"},
        {"kept ground light", Palette::keptGround, ColorScheme::light, "#2B635B 0.10"},
        {"kept ground dark", Palette::keptGround, ColorScheme::dark, "#6FB3A6 0.15"},
        {"kept ground strong light", Palette::keptGroundStrong, ColorScheme::light, "#2B635B 0.20"},
        {"kept ground strong dark", Palette::keptGroundStrong, ColorScheme::dark, "#6FB3A6 0.30"},
        {"paper light", Palette::paper, ColorScheme::light, "#FCFBF8 1.00"},
        {"paper dark", Palette::paper, ColorScheme::dark, "#19191B 1.00"},
        {"on accent dark", Palette::onAccent, ColorScheme::dark, "#121214 1.00"},
        {"needs you ground dark", Palette::needsYouGround, ColorScheme::dark, "#2E2721 1.00"},
        {"muted light", Palette::muted(false), ColorScheme::light, "#716E66 1.00"},
        {"muted dark", Palette::muted(false), ColorScheme::dark, "#8F8A80 1.00"},
        {"muted light, increased contrast", Palette::muted(true), ColorScheme::light, "#55524B 1.00"},
        {"muted dark, increased contrast", Palette::muted(true), ColorScheme::dark, "#B3AFA6 1.00"},
        // A light alpha without a dark one holds in both schemes.
        {"one alpha, dark", Palette::dynamic(0x010203, 0xA0B0C0, 0.5), ColorScheme::dark, "#A0B0C0 0.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rgba(c.color.resolve(c.scheme)), QString::fromLatin1(c.expected));
    }
}

TEST(PaletteTest, ViewColoursResolveInTheAppearanceOfTheMoment)
{
    Appearance &appearance = Appearance::shared();
    struct Case {
        const char *name;
        QColor (*view)();
        DynamicColor palette;
    };
    const Case cases[] = {
        {"accentInk", Color::accentInk, Palette::accent},
        {"keptGround", Color::keptGround, Palette::keptGround},
        {"suggestedInk", Color::suggestedInk, Palette::suggested},
        {"paper", Color::paper, Palette::paper},
        {"sidebarGround", Color::sidebarGround, Palette::sidebar},
        {"card", Color::card, Palette::card},
        {"ink", Color::ink, Palette::text},
        {"ink2", Color::ink2, Palette::text2},
        {"hairline", Color::hairline, Palette::hairline},
        {"chip", Color::chip, Palette::chip},
        {"needsYou", Color::needsYou, Palette::needsYou},
        {"needsYouGround", Color::needsYouGround, Palette::needsYouGround},
        {"onAccent", Color::onAccent, Palette::onAccent},
        {"muted", Color::muted, Palette::mutedBase},
    };
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        appearance.force(scheme);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.view(), c.palette.resolve(scheme));
        }
    }
    appearance.force(std::nullopt);
}

} // namespace
} // namespace velmora
