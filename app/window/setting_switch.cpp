#include "app/window/setting_switch.h"

#include "app/design/color.h"
#include "app/design/typeface.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

namespace {

constexpr int switchWidth = 26;
constexpr int switchHeight = 15;
constexpr int switchGap = 8;

QFont titleFont()
{
    return Typeface::system(13);
}

QFont detailFont()
{
    return Typeface::system(12);
}

} // namespace

SettingSwitch::SettingSwitch(const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent), m_detail(detail)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setAccessibleDescription(detail);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SettingSwitch::heightForWidth(int width) const
{
    const int textWidth = std::max(width - switchWidth - switchGap, 40);
    const QRect title = QFontMetrics(titleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());
    const QRect detail =
        QFontMetrics(detailFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_detail);
    return std::max(title.height() + 2 + detail.height(), switchHeight);
}

QSize SettingSwitch::sizeHint() const
{
    return {400, heightForWidth(400)};
}

QSize SettingSwitch::minimumSizeHint() const
{
    return {switchWidth + switchGap + 40, switchHeight};
}

void SettingSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const QRectF track(0, 1, switchWidth, switchHeight);
    QPainterPath shape;
    shape.addRoundedRect(track, switchHeight / 2.0, switchHeight / 2.0);
    painter.fillPath(shape, on ? Color::accentInk() : Color::chip());
    painter.setPen(QPen(Color::hairline(), 1));
    painter.drawPath(shape);
    const qreal knob = switchHeight - 3;
    const QRectF dot(on ? track.right() - knob - 1.5 : track.left() + 1.5, track.top() + 1.5, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::card());
    painter.drawEllipse(dot);

    const int textLeft = switchWidth + switchGap;
    const int textWidth = width() - textLeft;
    painter.setFont(titleFont());
    painter.setPen(Color::ink());
    QRect title = QFontMetrics(titleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());
    painter.drawText(QRect(textLeft, 0, textWidth, title.height()), Qt::TextWordWrap, text());
    painter.setFont(detailFont());
    painter.setPen(Color::ink2());
    painter.drawText(QRect(textLeft, title.height() + 2, textWidth, height()), Qt::TextWordWrap, m_detail);
}

} // namespace velmora
