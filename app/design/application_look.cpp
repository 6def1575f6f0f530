#include "app/design/application_look.h"

#include "app/design/appearance.h"
#include "app/design/application_style.h"
#include "app/design/palette.h"

#include <QApplication>
#include <QPointer>

namespace velmora {

QPalette ApplicationLook::palette(ColorScheme scheme, bool increasedContrast)
{
    const auto colour = [scheme](const DynamicColor &color) { return color.resolve(scheme); };
    const QColor paper = colour(Palette::paper);
    const QColor card = colour(Palette::card);
    const QColor ink = colour(Palette::text);
    const QColor muted = colour(Palette::muted(increasedContrast));
    // Edges of controls: the hairline, or the secondary ink when edges must
    // stand out.
    const QColor edge = increasedContrast ? colour(Palette::text2) : colour(Palette::hairline);

    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? muted : ink;
        palette.setColor(group, QPalette::Window, paper);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, card);
        palette.setColor(group, QPalette::AlternateBase, colour(Palette::sidebar));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::Button, card);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, colour(Palette::onAccent));
        palette.setColor(group, QPalette::ToolTipBase, card);
        palette.setColor(group, QPalette::ToolTipText, ink);
        palette.setColor(group, QPalette::Highlight, disabled ? colour(Palette::chip) : colour(Palette::accent));
        palette.setColor(group, QPalette::HighlightedText, disabled ? muted : colour(Palette::onAccent));
        palette.setColor(group, QPalette::Link, colour(Palette::accent));
        palette.setColor(group, QPalette::LinkVisited, colour(Palette::accent));
        palette.setColor(group, QPalette::Light, card);
        palette.setColor(group, QPalette::Midlight, colour(Palette::chip));
        palette.setColor(group, QPalette::Mid, edge);
        palette.setColor(group, QPalette::Dark, increasedContrast ? ink : colour(Palette::suggested));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, scheme == ColorScheme::dark ? 160 : 60));
    }
    return palette;
}

void ApplicationLook::install()
{
    static QPointer<QObject> following;
    Appearance &appearance = Appearance::shared();
    if (!following) {
        QApplication::setStyle(new ApplicationStyle);
        following = new QObject(&appearance);
        QObject::connect(&appearance, &Appearance::changed, following, [] {
            const Appearance &now = Appearance::shared();
            Appearance::shared().applyPalette(palette(now.scheme(), now.increasedContrast()));
        });
    }
    appearance.applyPalette(palette(appearance.scheme(), appearance.increasedContrast()));
}

} // namespace velmora
