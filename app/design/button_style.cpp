#include "app/design/button_style.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <cmath>

namespace velmora {

static constexpr qreal iconSpacing = 6;

ButtonStyle::ButtonStyle() = default;

void ButtonStyle::applyTo(QAbstractButton *button)
{
    button->setStyle(this);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->updateGeometry();
}

// The label as shown: "&&" is an ampersand, a lone "&" marks the mnemonic.
static QString shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown.append(text.at(i));
    }
    return shown;
}

// Width of the label: the icon, when there is one, then the text.
static qreal labelWidth(const QStyleOptionButton &option, const QFont &font)
{
    const QString text = shownText(option.text);
    qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (!option.icon.isNull())
        width += option.iconSize.width() + (text.isEmpty() ? 0 : iconSpacing);
    return width;
}

QSize ButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                    const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (type != CT_PushButton || !button)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const ButtonLook style = look(*option);
    return QSize(int(std::ceil(labelWidth(*button, style.font) + 2 * style.padding)), int(height));
}

void ButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const ButtonLook style = look(*option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(painter->opacity() * style.opacity);

    const QRectF rect = QRectF(option->rect);
    QPainterPath ground;
    ground.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter->fillPath(ground, style.fill);
    if (style.border) {
        // A 1-pixel stroke inside the edge: inset by half its width.
        QPainterPath outline;
        outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter->setPen(QPen(*style.border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline);
    }

    // The label, centred as one piece.
    const QString text = button->text;
    const qreal width = labelWidth(*button, style.font);
    qreal x = rect.center().x() - width / 2;
    if (!button->icon.isNull()) {
        const QSize iconSize = button->iconSize;
        const QIcon::Mode mode = option->state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = button->icon.pixmap(iconSize, painter->device()->devicePixelRatioF(), mode);
        painter->drawPixmap(QPointF(x, rect.center().y() - iconSize.height() / 2.0), pixmap);
        x += iconSize.width() + (text.isEmpty() ? 0 : iconSpacing);
    }
    if (!text.isEmpty()) {
        painter->setFont(style.font);
        painter->setPen(style.text);
        const QRectF textRect(x, rect.top(), rect.right() - x, rect.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    }
    painter->restore();
}

} // namespace velmora
