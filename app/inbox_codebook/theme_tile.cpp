/*
 * Draws a theme tile by hand: an optional key cap, the name, and the count at the right edge. The
 * set method stores the values and measures the room that the cap, count and gaps take; height and
 * painting both derive the name's width from that, so a name wraps in paint just as it was
 * measured. The laid-out text and the last height are cached until a value that affects size
 * changes.
 */
#include "app/inbox_codebook/theme_tile.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/key_cap.h"
#include "app/design/typeface.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

// Used for measuring, layout and painting alike; a different font in one of them would make names
// wrap at the wrong width.
static QFont nameFont() { return Typeface::system(13); }
static QFont countFont() { return Typeface::system(11.5); }
// The least room between the name and the count: the spacing on both sides
// of a flexible gap of at least 4.
static constexpr int countGap = 2 * ThemeTile::spacing + 4;

ThemeTile::ThemeTile(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(10);
}

void ThemeTile::set(const QString &themeID, const QString &name, std::optional<int> number, qsizetype count, bool muted)
{
    // A reserved width of 0 means that nothing has been measured yet, so the first call goes
    // through even if its values equal the initial ones.
    if (m_reserved > 0 && themeID == m_themeID && name == m_name && number == m_number && count == m_count && muted == m_muted)
        return;
    // The muted flag is left out because it changes only the colour, which needs a repaint but no
    // new layout.
    const bool resized = name != m_name || number != m_number || count != m_count || m_reserved == 0;
    m_themeID = themeID;
    m_name = name;
    m_number = number;
    m_count = count;
    m_muted = muted;
    if (resized) {
        // No real layout has the width -1: nameText uses 0 or at least 1, so this forces the text
        // to be laid out again.
        m_laidOutWidth = -1;
        m_heightWidth = -1;
        m_nameAdvance = QFontMetrics(nameFont()).horizontalAdvance(name);
        m_reserved = 2 * padding + countGap + QFontMetrics(countFont()).horizontalAdvance(countText());
        if (m_number)
            m_reserved += KeyCap::size(QString::number(*m_number)).width() + spacing;
    }
    setText(name);
    setAccessibleName(number ? QStringLiteral("%1 %2").arg(*number).arg(name) : name);
    if (resized)
        updateGeometry();
    update();
}

QString ThemeTile::countText() const
{
    return QString::number(m_count);
}

// With 60 reserved, a tile 200 wide leaves 140 for the name; one 50 wide would give -10 and is
// held at 1.
int ThemeTile::nameWidth(int width) const
{
    return std::max(1, width - m_reserved);
}

QStaticText &ThemeTile::nameText(int width) const
{
    // A name that fits is laid out once on one line, whatever the width.
    const int room = nameWidth(width);
    // In a room of 140, a name 120 wide gives 0, for one line, and a name 180 wide wraps at 140.
    const int wraps = m_nameAdvance <= room ? 0 : room;
    if (wraps != m_laidOutWidth) {
        m_nameText = QStaticText(m_name);
        m_nameText.setTextFormat(Qt::PlainText);
        m_nameText.setTextWidth(wraps > 0 ? wraps : -1);
        m_nameText.prepare(QTransform(), nameFont());
        m_laidOutWidth = wraps;
    }
    return m_nameText;
}

int ThemeTile::heightForWidth(int width) const
{
    if (m_nameAdvance <= nameWidth(width))
        return minimumHeight;
    // Layouts ask many times over for the same few widths.
    if (width != m_heightWidth) {
        // Rounded up so that no part of a line is lost, plus 12 of room: a text 31.2 high gives 32
        // + 12 = 44, unless the minimum is larger.
        m_height = std::max(minimumHeight, static_cast<int>(std::ceil(nameText(width).size().height())) + 12);
        m_heightWidth = width;
    }
    return m_height;
}

QSize ThemeTile::sizeHint() const
{
    const int width = 200;
    return {width, heightForWidth(width)};
}

QSize ThemeTile::minimumSizeHint() const
{
    return {10, minimumHeight};
}

void ThemeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    CardGround::paint(painter, bounds, 8, Color::card());

    qreal x = padding;
    if (m_number) {
        const QString key = QString::number(*m_number);
        const QSize cap = KeyCap::size(key);
        KeyCap::paint(painter, QRectF(x, (bounds.height() - cap.height()) / 2, cap.width(), cap.height()), key);
        x += cap.width() + spacing;
    }
    // The count ends at the right padding, in the room that set reserved, so a wrapped name stops
    // short of it.
    const QString count = countText();
    const QFontMetrics countMetrics(countFont());
    const int countWidth = countMetrics.horizontalAdvance(count);
    painter.setFont(countFont());
    painter.setPen(Color::muted());
    painter.drawText(QRectF(bounds.width() - padding - countWidth, 0, countWidth, bounds.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
    painter.setFont(nameFont());
    painter.setPen(m_muted ? Color::muted() : Color::ink());
    const QStaticText &name = nameText(width());
    painter.drawStaticText(QPointF(x, (bounds.height() - name.size().height()) / 2), name);
}

} // namespace velmora
