#include "app/design/primary_button_style.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/key_cap.h"
#include "app/design/quiet_button_style.h"

#include <QPushButton>
#include <QStyleOptionButton>

#include <gmock/gmock.h>

namespace velmora {
namespace {

QStyleOptionButton optionOf(const QPushButton &button, bool pressed = false)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (pressed)
        option.state |= QStyle::State_Sunken;
    return option;
}

TEST(ButtonStyleTest, LooksFollowEnablingPressingAndAppearance)
{
    QPushButton primary(QStringLiteral("Continue"));
    QPushButton quiet(QStringLiteral("Choose Files…"));
    PrimaryButtonStyle::apply(&primary);
    QuietButtonStyle::apply(&quiet);
    struct Case {
        const char *name;
        QPushButton *button;
        bool enabled;
        bool pressed;
        QColor (*text)();
        QColor (*fill)();
        QColor (*border)();
        qreal opacity;
    };
    const Case cases[] = {
        {"primary", &primary, true, false, Color::onAccent, Color::accentInk, nullptr, 1},
        {"primary pressed", &primary, true, true, Color::onAccent, Color::accentInk, nullptr, 0.85},
        {"primary disabled", &primary, false, false, Color::muted, Color::chip, nullptr, 1},
        {"quiet", &quiet, true, false, Color::ink, Color::card, Color::hairline, 1},
        {"quiet pressed", &quiet, true, true, Color::ink, Color::card, Color::hairline, 0.8},
        {"quiet disabled", &quiet, false, false, Color::ink, Color::card, Color::hairline, 1},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Appearance::shared().force(scheme);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scheme == ColorScheme::dark ? ", dark" : ", light"));
            c.button->setEnabled(c.enabled);
            const auto *style = static_cast<const ButtonStyle *>(c.button->style());
            const ButtonLook look = style->look(optionOf(*c.button, c.pressed));
            EXPECT_EQ(look.text, c.text());
            EXPECT_EQ(look.fill, c.fill());
            EXPECT_EQ(look.border, c.border ? std::optional(c.border()) : std::nullopt);
            EXPECT_EQ(look.opacity, c.opacity);
        }
    }
    Appearance::shared().force(std::nullopt);
}

TEST(ButtonStyleTest, ButtonsKeepTheirIdealSize)
{
    for (auto apply : {&PrimaryButtonStyle::apply, &QuietButtonStyle::apply}) {
        QPushButton shortLabel(QStringLiteral("OK"));
        QPushButton longLabel(QStringLiteral("Continue to the inbox with every interview"));
        apply(&shortLabel);
        apply(&longLabel);
        const auto *style = static_cast<const ButtonStyle *>(shortLabel.style());
        const ButtonLook look = style->look(optionOf(shortLabel));
        const qreal label = QFontMetricsF(look.font).horizontalAdvance(QStringLiteral("OK"));
        EXPECT_NEAR(shortLabel.sizeHint().width(), label + 2 * look.padding, 1);
        EXPECT_EQ(shortLabel.sizeHint().height(), 30);
        EXPECT_EQ(longLabel.sizeHint().height(), 30);
        EXPECT_GT(longLabel.sizeHint().width(), 4 * shortLabel.sizeHint().width());
        EXPECT_EQ(longLabel.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        // A mnemonic marker takes no room; a doubled one is an ampersand.
        QPushButton marked(QStringLiteral("&OK"));
        apply(&marked);
        EXPECT_EQ(marked.sizeHint(), shortLabel.sizeHint());
        QPushButton names(QStringLiteral("Mum && Dad"));
        apply(&names);
        EXPECT_NEAR(names.sizeHint().width(),
                    QFontMetricsF(look.font).horizontalAdvance(QStringLiteral("Mum & Dad")) + 2 * look.padding, 1);
    }
}

TEST(ButtonStyleTest, KeyCapsAreSquareForOneKeyAndGrowForMore)
{
    const KeyCap one(QStringLiteral("K"));
    EXPECT_EQ(one.sizeHint(), QSize(18, 18));
    const KeyCap three(QStringLiteral("esc"));
    EXPECT_GT(three.sizeHint().width(), 18);
    EXPECT_EQ(three.sizeHint().height(), 18);
    // Shown key names are the native text of the bound shortcut.
    const KeyCap shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
    EXPECT_EQ(shortcut.key(), QStringLiteral("Ctrl+Shift+0"));
    EXPECT_EQ(shortcut.sizeHint().height(), 18);
}

} // namespace
} // namespace velmora
