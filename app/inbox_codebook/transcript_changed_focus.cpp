/*
 * Lays out the card as one column: source, notice, earlier and current wording, two buttons and
 * the theme grid. The constructor builds the widgets once and ends in refresh, which later
 * replaces their contents in place. The buttons and the grid read the stored m_item when clicked
 * and pass its id to the model, which is held by a QPointer that turns null if the model is
 * destroyed.
 */
#include "app/inbox_codebook/transcript_changed_focus.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/before_after.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/inbox_codebook/passage_source.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/study/study_model.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

static QPushButton *button(const QString &label, QWidget *parent)
{
    auto *made = new QPushButton(label, parent);
    // In a dialog, an auto-default button can be pressed by Enter; this keeps the key from
    // choosing for the reader.
    made->setAutoDefault(false);
    // The inbox keeps the keys: a click must not take them.
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

TranscriptChangedFocus::TranscriptChangedFocus(StudyModel &model, const InterviewExcerpt &item, const QString &before,
                                               QWidget *parent)
    : QWidget(parent), m_model(&model), m_item(item)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_source = new PassageSource(model, item, {}, this);
    column->addWidget(m_source);
    column->addSpacing(18);
    auto *notice = new InkLabel(InboxCodebookTr::tr("The transcript changed under this passage."),
                                Typeface::system(13), &Color::ink2, this);
    notice->setWordWrap(true);
    column->addWidget(notice);
    column->addSpacing(14);
    m_beforeAfter = new BeforeAfter(before, item.excerpt.quote, language(item.interview), 19, 5, this);
    column->addWidget(m_beforeAfter);
    column->addSpacing(18);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_keep = button(InboxCodebookTr::tr("Keep the New Words"), this);
    PrimaryButtonStyle::apply(m_keep);
    m_notRelevant = button(InboxCodebookTr::tr("Not Relevant"), this);
    QuietButtonStyle::apply(m_notRelevant);
    row->addWidget(m_keep);
    row->addWidget(m_notRelevant);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_keep, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->keepNewWords(m_item.excerpt.id);
    });
    connect(m_notRelevant, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->notRelevant(m_item.excerpt.id);
    });
    column->addSpacing(18);
    m_grid = new ThemeGrid(model, item.excerpt.themeID, [this](const QString &theme) {
        // Two changes, each its own step: the filing, then the new words.
        QPointer<StudyModel> model = m_model;
        // The id is taken before the first change, because filing can lead to a refresh that puts
        // another passage in m_item; both calls must name the same passage.
        const QUuid id = m_item.excerpt.id;
        if (!model)
            return;
        model->fileUnder(id, theme);
        model->keepNewWords(id);
    }, this);
    column->addWidget(m_grid);
    // Fills in what the theme is called on the source line, which was built above with an empty
    // value.
    refresh(item, before);
}

QString TranscriptChangedFocus::language(const InterviewRecord &interview)
{
    return interview.transcript ? interview.transcript->language : QStringLiteral("en");
}

void TranscriptChangedFocus::refresh(const InterviewExcerpt &item, const QString &before)
{
    // Stored before the model is checked, so the click handlers, which read m_item at the time of
    // the click, act on the latest passage.
    m_item = item;
    if (!m_model)
        return;
    m_source->set(item, PassageSource::filedUnder(item.excerpt, m_model->file().codebook));
    m_beforeAfter->set(before, item.excerpt.quote, language(item.interview));
    m_grid->refresh(item.excerpt.themeID);
}

} // namespace velmora
