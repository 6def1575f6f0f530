#pragma once

#include <QProxyStyle>

namespace velmora {

// The style of the standard widgets, over Qt's Fusion: scroll bars that lie
// over the content and show only while it scrolls or the pointer is over
// them, check boxes marked as switches drawn as a small switch, tooltips
// as cards, and a flat menu bar on the window's ground over a hairline. Colours all come from the
// application palette.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    // The dynamic property that makes a check box a switch.
    static constexpr const char *switchProperty = "velmoraSwitch";
    static constexpr int switchWidth = 26;
    static constexpr int switchHeight = 15;

    ApplicationStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returned = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    static bool isSwitch(const QWidget *widget);
};

} // namespace velmora
