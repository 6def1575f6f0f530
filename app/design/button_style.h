#pragma once

#include "app/design/button_look.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProxyStyle>

class QAbstractButton;

namespace velmora {

// Draws push buttons in one of Velmora's own looks instead of the system's
// bezel: a label on a rounded rectangle, 30 high, exactly as wide as the label
// and its padding, never following the text size. Subclasses give the look.
class ButtonStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr qreal height = 30;
    static constexpr qreal cornerRadius = 8;

    // The look for a button in the state `option` describes (enabled, pressed).
    virtual ButtonLook look(const QStyleOption &option) const = 0;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

protected:
    ButtonStyle();
    // Gives `button` this style and keeps it at its ideal size.
    void applyTo(QAbstractButton *button);

    // The one instance of a style, living as long as the application.
    template <class Style>
    static Style &instance()
    {
        static QPointer<Style> style;
        if (!style) {
            style = new Style;
            style->setParent(QCoreApplication::instance());
        }
        return *style;
    }
};

} // namespace velmora
