/*
 * Draws a citation as a pill-shaped button and puts the same citation into words for screen
 * readers. The constructor passes its text through spoken, which splits off the person, reads the
 * time piece by piece and has Clock phrase the seconds. A text that does not split in two, or a
 * time too large, comes back exactly as it was given.
 */
#include "app/inbox_codebook/citation_chip.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "core/study/clock.h"

#include <QPainter>
#include <QPainterPath>

#include <limits>
#include <optional>

namespace velmora {

namespace {

// Takes an optional sign and then ASCII digits only; a lone sign or an empty piece is refused.
bool isWholeNumber(QStringView piece)
{
    QStringView digits = piece;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// h × 3600 + m × 60 + s (or m × 60 + s) with every step checked; none when a
// step overflows.
std::optional<qint64> seconds(const QList<qint64> &numbers)
{
    // Any other count of numbers gives zero, not none, so "P3 :" is spoken as 0 seconds.
    if (numbers.size() != 2 && numbers.size() != 3)
        return 0;
    qint64 total = 0;
    // Each step moves the total up one place of sixty: 1:02:03 goes 1, 62, 3723.
    for (const qint64 number : numbers) {
        if (__builtin_mul_overflow(total, qint64(60), &total) || __builtin_add_overflow(total, number, &total))
            return std::nullopt;
    }
    return total;
}

} // namespace

CitationChip::CitationChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_citation(text)
{
    setFont(Typeface::system(10.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(spoken(text));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString CitationChip::spoken(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return text;
    QList<qint64> numbers;
    for (const QString &piece : pieces[1].split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A piece that is no number is skipped, so 1:xx:05 counts as 1:05.
        if (!isWholeNumber(piece))
            continue;
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok);
        // The piece is known to be digits, so a failure means that it does not fit 64 bits.
        if (!ok)
            return text;
        numbers.append(number);
    }
    const std::optional<qint64> total = seconds(numbers);
    // The clock speaks what fits an int; a larger time is read as written.
    if (!total || *total > std::numeric_limits<int>::max())
        return text;
    // Both arguments go in at one pass, so a "%2" in the person's code is left alone.
    return InboxCodebookTr::tr("%1 at %2").arg(pieces[0], Clock::spoken(static_cast<double>(*total)));
}

QSize CitationChip::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_citation) + 2 * sidePadding, height};
}

void CitationChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    const QRectF bounds = QRectF(rect());
    pill.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(pill, Color::keptGround());
    painter.setPen(Color::accentInk());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_citation);
}

} // namespace velmora
