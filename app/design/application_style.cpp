#include "app/design/application_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace velmora {

ApplicationStyle::ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

bool ApplicationStyle::isSwitch(const QWidget *widget)
{
    return widget && widget->property(switchProperty).toBool();
}

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returned) const
{
    switch (hint) {
    case SH_ScrollBar_Transient:
        return 1;
    case SH_ToolTipLabel_Opacity:
        return 255;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

int ApplicationStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (isSwitch(widget)) {
        if (metric == PM_IndicatorWidth)
            return switchWidth;
        if (metric == PM_IndicatorHeight)
            return switchHeight;
        if (metric == PM_CheckBoxLabelSpacing)
            return 8;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_IndicatorCheckBox && isSwitch(widget)) {
        const bool on = option->state & State_On;
        const bool enabled = option->state & State_Enabled;
        const QPalette &palette = option->palette;
        const QRectF track = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = track.height() / 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(enabled ? 1 : 0.5);
        painter->setPen(on ? Qt::NoPen : QPen(palette.color(QPalette::Mid), 1));
        painter->setBrush(on ? palette.color(QPalette::Highlight) : palette.color(QPalette::Midlight));
        painter->drawRoundedRect(track, radius, radius);
        const qreal knob = track.height() - 3;
        const qreal x = on ? track.right() - 1.5 - knob : track.left() + 1.5;
        painter->setPen(Qt::NoPen);
        painter->setBrush(on ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Base));
        painter->drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
        if (option->state & State_HasFocus) {
            painter->setPen(QPen(palette.color(QPalette::Highlight), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
        }
        painter->restore();
        return;
    }
    if (element == PE_PanelTipLabel) {
        // A card with a hairline edge, as the views draw their cards.
        painter->fillRect(option->rect, option->palette.toolTipBase());
        painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // A switch shows its focus on the track, not around its label.
    if (element == PE_FrameFocusRect && isSwitch(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ApplicationStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, option->palette.window());
        painter->fillRect(QRect(option->rect.left(), option->rect.bottom(), option->rect.width(), 1),
                          option->palette.color(QPalette::Mid));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace velmora
