#include "app/import/interview_card.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/import/import_tr.h"
#include "core/study/clock.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {

// A progress that is not a finite number shows as none: cast to an integer
// it would be undefined.
double finite(double progress)
{
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0;
}

QString percent(double progress)
{
    return QStringLiteral("%1%").arg(int(std::trunc(finite(progress) * 100)));
}

constexpr int tile = 32;
constexpr int gap = 12;

} // namespace

struct InterviewCard::Layout {
    QRectF tile;
    QRectF title;
    QRectF subtitle;
    QRectF status;
    QRectF bar;
    int height = 0;
};

InterviewCard::InterviewCard(InterviewRecord interview, QWidget *parent)
    : QWidget(parent), m_interview(std::move(interview))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    describe();
}

void InterviewCard::describe()
{
    // One element with every text of the card, from the start.
    setAccessibleName(m_interview.title());
    setAccessibleDescription(subtitle(m_interview) + QStringLiteral(", ") + statusWord(m_interview.status));
}

void InterviewCard::setInterview(const InterviewRecord &interview)
{
    if (interview == m_interview)
        return;
    const bool resized = subtitle(interview) != subtitle(m_interview)
                         || statusWord(interview.status) != statusWord(m_interview.status)
                         || interview.title() != m_interview.title();
    m_interview = interview;
    describe();
    if (resized)
        updateGeometry();
    update();
}

QString InterviewCard::subtitle(const InterviewRecord &interview)
{
    QStringList parts;
    if (interview.duration)
        parts << Clock::minutes(*interview.duration);
    if (interview.speakers) {
        const qint64 n = *interview.speakers;
        if (n == 1)
            parts << ImportTr::tr("1 speaker");
        else if (interview.sourceBookmark)
            parts << ImportTr::tr("%1 speakers found").arg(n);
        else
            parts << ImportTr::tr("%1 speakers").arg(n);
    } else if (parts.isEmpty()) {
        return interview.sourceName;
    }
    return parts.join(QStringLiteral(" · "));
}

QString InterviewCard::statusWord(const InterviewStatus &status)
{
    using Case = InterviewStatus::Case;
    switch (status.kind) {
    case Case::waiting:
        return ImportTr::tr("Waiting");
    case Case::transcribing:
        return ImportTr::tr("Transcribing · %1").arg(percent(status.progress));
    case Case::findingSpeakers:
        return ImportTr::tr("Finding speakers");
    case Case::namingSpeakers:
        return ImportTr::tr("Say who is who");
    case Case::suggesting:
        return ImportTr::tr("Reading · %1").arg(percent(status.progress));
    case Case::ready:
        return ImportTr::tr("Ready");
    case Case::couldNotTranscribe:
        return status.reason;
    }
    return {};
}

double InterviewCard::barFraction(const InterviewStatus &status)
{
    using Case = InterviewStatus::Case;
    switch (status.kind) {
    case Case::waiting:
    case Case::couldNotTranscribe:
        return 0;
    case Case::transcribing:
        return 0.6 * finite(status.progress);
    case Case::findingSpeakers:
        return 0.65;
    case Case::suggesting:
        return 0.7 + 0.3 * finite(status.progress);
    case Case::namingSpeakers:
    case Case::ready:
        return 1;
    }
    return 0;
}

InterviewCard::Layout InterviewCard::layout(int width) const
{
    Layout l;
    const qreal content = std::max(0, width - 2 * padding);
    const QFontMetricsF titleMetrics(Typeface::system(13.5, QFont::DemiBold));
    const QFontMetricsF smallMetrics(Typeface::system(12));
    const QRectF status = smallMetrics.boundingRect(QRectF(0, 0, statusWidth, 10000),
                                                    Qt::AlignRight | Qt::TextWordWrap, statusWord(m_interview.status));
    const qreal statusWidthUsed = std::min<qreal>(statusWidth, std::ceil(status.width()));
    const qreal textLeft = padding + tile + gap;
    const qreal textWidth = std::max<qreal>(0, content - tile - gap - gap - statusWidthUsed);
    const QRectF subtitleBox = smallMetrics.boundingRect(QRectF(0, 0, textWidth, 10000), Qt::TextWordWrap,
                                                         subtitle(m_interview));
    const qreal textHeight = titleMetrics.height() + 2 + subtitleBox.height();
    const qreal rowHeight = std::max({qreal(tile), textHeight, status.height()});
    const qreal top = padding;
    l.tile = QRectF(padding, top + (rowHeight - tile) / 2, tile, tile);
    const qreal textTop = top + (rowHeight - textHeight) / 2;
    l.title = QRectF(textLeft, textTop, textWidth, titleMetrics.height());
    l.subtitle = QRectF(textLeft, textTop + titleMetrics.height() + 2, textWidth, subtitleBox.height());
    l.status = QRectF(padding + content - statusWidthUsed, top + (rowHeight - status.height()) / 2, statusWidthUsed,
                      status.height());
    l.bar = QRectF(padding, top + rowHeight + 10, content, 3);
    l.height = int(std::ceil(l.bar.bottom() + padding));
    return l;
}

int InterviewCard::heightForWidth(int width) const
{
    return layout(width).height;
}

QSize InterviewCard::sizeHint() const
{
    const int width = std::max(this->width(), 360);
    return {360, layout(width).height};
}

void InterviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool failed = m_interview.status.kind == InterviewStatus::Case::couldNotTranscribe;
    const Layout l = layout(width());

    CardGround::paint(painter, QRectF(rect()), 12, failed ? Color::needsYouGround() : Color::card());

    QPainterPath tilePath;
    tilePath.addRoundedRect(l.tile, 8, 8);
    painter.fillPath(tilePath, Color::chip());
    const QString symbol = m_interview.sourceBookmark ? QStringLiteral("waveform") : QStringLiteral("doc.text");
    Symbol::paint(painter, QRectF(l.tile.center() - QPointF(8, 8), QSizeF(16, 16)), symbol, Color::ink2());

    const QFont titleFont = Typeface::system(13.5, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(Color::ink());
    painter.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_interview.title(), Qt::ElideRight, l.title.width()));
    painter.setFont(Typeface::system(12));
    painter.setPen(Color::ink2());
    painter.drawText(l.subtitle, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle(m_interview));
    painter.setPen(failed ? Color::needsYou() : Color::ink2());
    painter.drawText(l.status, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, statusWord(m_interview.status));

    QPainterPath track;
    track.addRoundedRect(l.bar, 1.5, 1.5);
    painter.setClipPath(track);
    painter.fillRect(l.bar, Color::hairline());
    QColor fill = Color::accentInk();
    fill.setAlphaF(fill.alphaF() * 0.55);
    painter.fillRect(QRectF(l.bar.topLeft(), QSizeF(l.bar.width() * barFraction(m_interview.status), l.bar.height())),
                     fill);
}

} // namespace velmora
