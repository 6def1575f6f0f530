#include "app/inbox_codebook/before_after.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/quote_text.h"
#include "core/transcripts/transcript_editor.h"

#include <QFontMetricsF>
#include <QGridLayout>

#include <cmath>

namespace velmora {

BeforeAfter::BeforeAfter(const QString &before, const QString &now, const QString &language, qreal size,
                         std::optional<int> context, QWidget *parent)
    : QWidget(parent), m_size(size), m_context(context)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnGap);
    grid->setVerticalSpacing(rowGap);
    const QFont labelFont = Typeface::system(11, QFont::DemiBold);
    m_beforeLabel = new InkLabel(InboxCodebookTr::tr("Before"), labelFont, &Color::muted, this);
    m_nowLabel = new InkLabel(InboxCodebookTr::tr("Now"), labelFont, &Color::muted, this);
    m_beforeText = new QuoteText(this);
    m_beforeText->setStrike(&Color::muted);
    m_nowText = new QuoteText(this);
    grid->addWidget(m_beforeLabel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_beforeText, 0, 1);
    grid->addWidget(m_nowLabel, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_nowText, 1, 1);
    grid->setColumnStretch(1, 1);
    set(before, now, language);
}

std::pair<QString, QString> BeforeAfter::lines(const QString &before, const QString &now, std::optional<int> context)
{
    if (!context)
        return {before, now};
    const TranscriptEditor::Context cut = TranscriptEditor::changeInContext(before, now, std::max(0, *context));
    return {cut.before, cut.now};
}

void BeforeAfter::set(const QString &before, const QString &now, const QString &language)
{
    if (before == m_before && now == m_now && language == m_language && !m_nowText->runs().isEmpty())
        return;
    m_before = before;
    m_now = now;
    m_language = language;
    rebuild();
}

void BeforeAfter::rebuild()
{
    const auto [before, now] = lines(m_before, m_now, m_context);
    const QFont font = Typeface::speech(m_size, m_language);
    m_beforeText->setRuns({{InboxCodebookTr::tr("“%1”").arg(before), &Color::ink2, false, {}}}, font, 0);
    m_nowText->setRuns({{InboxCodebookTr::tr("“%1”").arg(now), &Color::ink, false, {}}}, font, 0);
    m_beforeText->setAccessibleName(InboxCodebookTr::tr("Before: %1").arg(before));
    m_nowText->setAccessibleName(InboxCodebookTr::tr("Now: %1").arg(now));
    // The labels sit on the first baseline of their quotes.
    const int drop = static_cast<int>(
        std::round(QFontMetricsF(font).ascent() - QFontMetricsF(m_beforeLabel->font()).ascent()));
    m_beforeLabel->setContentsMargins(0, std::max(0, drop), 0, 0);
    m_nowLabel->setContentsMargins(0, std::max(0, drop), 0, 0);
}

} // namespace velmora
