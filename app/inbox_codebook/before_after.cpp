#include "app/inbox_codebook/before_after.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "core/transcripts/transcript_editor.h"

#include <QCoreApplication>
#include <QGridLayout>

namespace velmora {

namespace {
struct BeforeAfterTr {
    Q_DECLARE_TR_FUNCTIONS(BeforeAfter)
};
} // namespace

BeforeAfter::Lines BeforeAfter::lines(const QString &before, const QString &now, std::optional<int> context)
{
    if (!context)
        return {before, now};
    const TranscriptEditor::Context cut = TranscriptEditor::changeInContext(before, now, *context);
    return {cut.before, cut.now};
}

BeforeAfter::BeforeAfter(const QString &before, const QString &now, const QString &language, double size,
                         std::optional<int> context, QWidget *parent)
    : QWidget(parent), m_lines(lines(before, now, context))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const QFont labelFont = Typeface::system(11, QFont::DemiBold);
    QFont quoteFont = Typeface::speech(size, language, false);
    QFont struck = quoteFont;
    struck.setStrikeOut(true);

    const auto row = [&](int at, const QString &label, const QString &line, const QFont &font,
                         std::function<QColor()> ink, const QString &spoken) {
        auto *name = new InkLabel(label, labelFont, [] { return Color::muted(); }, this);
        auto *quote = new InkLabel(BeforeAfterTr::tr("“%1”").arg(line), font, std::move(ink), this);
        quote->setWordWrap(true);
        quote->setAccessibleName(spoken);
        grid->addWidget(name, at, 0, Qt::AlignLeft | Qt::AlignBaseline);
        grid->addWidget(quote, at, 1, Qt::AlignLeft | Qt::AlignBaseline);
    };
    row(0, BeforeAfterTr::tr("Before"), m_lines.before, struck, [] { return Color::ink2(); },
        BeforeAfterTr::tr("Before: %1").arg(m_lines.before));
    row(1, BeforeAfterTr::tr("Now"), m_lines.now, quoteFont, [] { return Color::ink(); },
        BeforeAfterTr::tr("Now: %1").arg(m_lines.now));
    grid->setColumnStretch(1, 1);
}

} // namespace velmora
