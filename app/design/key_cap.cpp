#include "app/design/key_cap.h"

#include "app/design/color.h"
#include "app/design/typeface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

static QFont keyFont()
{
    return Typeface::system(11, QFont::Medium);
}

KeyCap::KeyCap(const QString &key, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(key);
}

KeyCap::KeyCap(const QKeySequence &shortcut, QWidget *parent)
    : KeyCap(shortcut.toString(QKeySequence::NativeText), parent)
{
}

void KeyCap::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    setAccessibleName(key);
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const
{
    return size(m_key);
}

QSize KeyCap::size(const QString &key)
{
    const qreal text = QFontMetricsF(keyFont()).horizontalAdvance(key);
    return QSize(int(std::ceil(std::max(minimumSide, text + 2 * padding))), int(minimumSide));
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_key);
}

void KeyCap::paint(QPainter &painter, const QRectF &rect, const QString &key)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(ground, Color::chip());
    painter.setFont(keyFont());
    painter.setPen(Color::ink2());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, key);
    painter.restore();
}

} // namespace velmora
