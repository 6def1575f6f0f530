/*
 * Shows one theme as a scrolling page with a card for each of its passages. ThemeDetail builds the
 * whole page anew in rebuild, at construction and again whenever the study or the text scale
 * changes, and then swaps it for the old one. Buttons report to the model through guarded
 * pointers, and a passage's chip leads to the reader through ThemeDetail::open. A change made by a
 * click can therefore come back as a rebuild while that click is still being handled, which is why
 * the old page is deleted later and not at once.
 */
#include "app/inbox_codebook/theme_detail.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/quiet_button_style.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/citation_chip.h"
#include "app/inbox_codebook/codebook_texts.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/link_button.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/study/study_model.h"
#include "app/study/study_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora {

PassageCard::PassageCard(StudyModel &model, const InterviewExcerpt &passage, QWidget *parent)
    : QWidget(parent), m_passage(passage)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    // Without a transcript the language falls back to English, so a speech face can still be
    // chosen.
    const QString language =
        passage.interview.transcript ? passage.interview.transcript->language : QStringLiteral("en");
    auto *quote = new QuoteText;
    // The text scale is read once, here: at a scale of 1.2 the size is 15.5 × 1.2 = 18.6. A later
    // change reaches the quote only because ThemeDetail rebuilds its cards.
    m_quoteFont = Typeface::speech(15.5 * TextSize::shared().scale(), language);
    quote->setRuns({QuoteText::Run{QStringLiteral("\u201C%1\u201D").arg(passage.excerpt.quote), Color::ink, false, {}}},
                   m_quoteFont, 4);
    m_quote = quote;
    column->addWidget(quote);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_chip = new CitationChip(StudyModel::citation(passage.excerpt, passage.interview));
    // The handlers hold a guarded pointer and test it, so a click after the model is gone does
    // nothing. The passage and its id are captured as copies.
    QPointer<StudyModel> watched(&model);
    connect(m_chip, &QAbstractButton::clicked, this, [watched, passage] {
        if (watched)
            ThemeDetail::open(*watched, passage);
    });
    m_tag = new InkLabel(CodebookTexts::stateTag(passage.excerpt.state), Typeface::system(11.5), Color::muted);
    m_add = new LinkButton(InboxCodebookTr::tr("Add to finding"), Typeface::system(12), Color::accentInk);
    const QUuid id = passage.excerpt.id;
    connect(m_add, &QAbstractButton::clicked, this, [watched, id] {
        if (watched)
            watched->addToCurrentFinding(id);
    });
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    row->addWidget(m_tag, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(row);
}

QString PassageCard::tag() const
{
    // The member is declared as a plain QWidget; the cast holds because the constructor puts an
    // InkLabel there, so a change of that type must be made here too.
    return static_cast<InkLabel *>(m_tag)->text();
}

qreal PassageCard::quoteSize() const
{
    return m_quoteFont.pointSizeF();
}

void PassageCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel edge inside the widget: at a width of 100 the line
    // runs from 0.5 to 99.5 and its stroke covers 0 to 100.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, Color::card());
    const bool dashed = CodebookTexts::dashedEdge(m_passage.excerpt.state);
    // Dash lengths count in pen widths, so with a pen of 1 the pattern is 4 drawn and 3 left open.
    QPen edge(dashed ? Color::suggestedInk() : Color::hairline(), 1);
    if (dashed)
        edge.setDashPattern({4, 3});
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

ThemeDetail::ThemeDetail(StudyModel &model, const QString &themeID, std::function<void()> back, QWidget *parent)
    : QScrollArea(parent), m_model(&model), m_themeID(themeID), m_onBack(std::move(back))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both signals lead to a full rebuild, since the page's widgets take their texts and font
    // sizes when they are made.
    connect(&model, &StudyModel::fileChanged, this, &ThemeDetail::rebuild);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &ThemeDetail::rebuild);
    rebuild();
}

void ThemeDetail::open(StudyModel &model, const InterviewExcerpt &passage)
{
    model.setOpenInterview(passage.interview.id);
    model.setSelectedExcerpt(passage.excerpt.id);
    model.setPlace(Place::sessions);
}

// Searches the current page only, so cards of a page that was swapped out and awaits deletion are
// not returned.
QList<PassageCard *> ThemeDetail::cards() const
{
    return widget() ? widget()->findChildren<PassageCard *>() : QList<PassageCard *>{};
}

// The guarded pointer becomes null when the page holding the label is deleted. Once a theme is
// gone and its last page deleted, this returns an empty string, as countLine does.
QString ThemeDetail::definitionText() const
{
    return m_definition ? static_cast<InkLabel *>(m_definition.data())->text() : QString();
}

QString ThemeDetail::countLine() const
{
    return m_count ? static_cast<InkLabel *>(m_count.data())->text() : QString();
}

void ThemeDetail::rebuild()
{
    if (!m_model)
        return;
    // Read before the swap so that the new page can be given the same position at the end;
    // setValue limits it to the range the bar then has.
    const int scroll = verticalScrollBar()->value();
    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(28, 28, 28, 28);
    auto *holder = new QWidget;
    holder->setMaximumWidth(columnWidth);
    centre->addWidget(holder);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);

    // The theme is looked up by id each time, so a new name or definition shows up here. If it is
    // gone, the page stays empty, without even the back link.
    const std::optional<Theme> theme = m_model->file().codebook.theme(m_themeID);
    if (theme) {
        auto *back = new LinkButton(InboxCodebookTr::tr("All themes"), Typeface::system(12.5), Color::ink2, true);
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (m_onBack)
                m_onBack();
        });
        m_back = back;
        column->addWidget(back, 0, Qt::AlignLeft);

        auto *title = new QHBoxLayout;
        auto *name = new InkLabel(theme->name, Typeface::caslon(28, 500), Color::ink);
        name->setWordWrap(true);
        auto *rename = new QPushButton(InboxCodebookTr::tr("Rename"));
        auto *merge = new QPushButton(InboxCodebookTr::tr("Merge"));
        QuietButtonStyle::apply(rename);
        QuietButtonStyle::apply(merge);
        const QString id = theme->id;
        // These handlers capture the guarded model and the id, and only ask for a sheet; renaming
        // and merging are not done here.
        QPointer<StudyModel> model = m_model;
        connect(rename, &QAbstractButton::clicked, this, [model, id] {
            if (model)
                model->setSheet(StudySheet::renameTheme(id));
        });
        connect(merge, &QAbstractButton::clicked, this, [model, id] {
            if (model)
                model->setSheet(StudySheet::mergeThemes(id));
        });
        m_rename = rename;
        m_merge = merge;
        title->addWidget(name, 1);
        title->addWidget(rename, 0, Qt::AlignVCenter);
        title->addWidget(merge, 0, Qt::AlignVCenter);
        column->addLayout(title);

        const QString definition =
            theme->definition.isEmpty()
                ? InboxCodebookTr::tr("No definition yet. A one-line definition makes sorting more reliable.")
                : theme->definition;
        auto *definitionLabel = new InkLabel(definition, Typeface::system(13.5), Color::ink2);
        definitionLabel->setWordWrap(true);
        m_definition = definitionLabel;
        column->addWidget(definitionLabel);

        auto *count = new InkLabel(m_model->themeLine(m_themeID), Typeface::system(12), Color::muted);
        m_count = count;
        column->addWidget(count);

        for (const InterviewExcerpt &passage : m_model->file().excerpts(m_themeID))
            column->addWidget(new PassageCard(*m_model, passage));
    }
    // The old page may be running the click that changed the study.
    if (QWidget *old = takeWidget()) {
        old->hide();
        // setWidget deletes at once the widget it still holds, so the old page is taken out first
        // and left to the event loop.
        old->deleteLater();
    }
    setWidget(page);
    verticalScrollBar()->setValue(scroll);
}

} // namespace velmora
