/*
 * Lets a memo on one theme or interview be written and its cited passages be chosen, working on a
 * copy until it is saved. The constructor fills the copy from a kept draft or the stored memo, and
 * the chips and the cite button then change only the citation list. After each such change, and
 * whenever the file or the selection changes, one refresh brings the chips and button back in
 * line. Saving hands text and citations to the model together; cancelling discards the draft. Both
 * end by calling the done callback.
 */
#include "app/report/memo_sheet.h"

#include "app/report/cited_chips.h"
#include "app/report/report_tr.h"
#include "app/report/sheet_drafts.h"
#include "app/study/study_model.h"
#include "app/window/growing_text_field.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace velmora {

// Gives no memo both when the target has none and when the target itself is no longer in the
// study, so the caller starts blank in either case.
static std::optional<Memo> currentMemo(const StudyModel &model, const MemoSheet::Target &target)
{
    if (target.kind == MemoSheet::Target::Kind::theme) {
        const std::optional<Theme> theme = model.file().codebook.theme(target.theme);
        return theme ? theme->memo : std::nullopt;
    }
    const std::optional<InterviewRecord> interview = model.interview(target.interview);
    return interview ? interview->memo : std::nullopt;
}

MemoSheet::MemoSheet(StudyModel &model, Target target, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_target(std::move(target)), m_done(std::move(done))
{
    const std::optional<Memo> memo = currentMemo(model, m_target);
    // A memo may carry no citation list at all; the sheet's copy then stays empty.
    if (memo && memo->citations)
        m_citations = *memo->citations;

    QVBoxLayout *column = SheetParts::column(this, 14);
    column->addWidget(new SheetTitle(
        title(), ReportTr::tr("Your thinking about it, for you and your write-up. Ask never answers from memos."), this));
    m_text = new GrowingTextField(5, 14, ReportTr::tr("What you make of it"), this);
    const QString kept = SheetDrafts::take(model, draftKey());
    // A kept draft wins over the stored memo because it is the newer text. An empty draft counts
    // as none, so the stored text shows again.
    m_text->setText(!kept.isEmpty() ? kept : memo ? memo->text : QString());
    // Text is kept only when something other than this sheet's own buttons closed it. The sheet is
    // the connection's context, so Qt drops the connection when the sheet is destroyed.
    connect(&model, &StudyModel::sheetChanged, this, [this] {
        if (m_model && SheetDrafts::closedFromOutside(*m_model, *this))
            SheetDrafts::keep(*m_model, draftKey(), m_text->text());
    });
    m_text->setAccessibleName(title());
    column->addWidget(m_text);
    // Removing a chip edits the copy, not the study. The refresh then also offers the passage
    // again if it happens to be the selected one.
    m_chips = new CitedChips(model, m_citations, [this](const QUuid &id) {
        m_citations.removeAll(id);
        refresh();
    });
    column->addWidget(m_chips);
    m_cite = SheetParts::quietButton(QString());
    connect(m_cite, &QPushButton::clicked, this, &MemoSheet::citeSelected);
    column->addWidget(m_cite, 0, Qt::AlignLeft);

    m_save = SheetParts::primaryButton(ReportTr::tr("Save"));
    connect(m_save, &QPushButton::clicked, this, &MemoSheet::save);
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(saveKey, &QShortcut::activated, this, &MemoSheet::save);
    // The draft is dropped before the callback runs, so the next opening starts from the stored
    // memo.
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] {
        if (m_model)
            SheetDrafts::drop(*m_model, draftKey());
        m_done();
    }), m_save}));

    // A change of the study never overwrites typed text or the chosen citations: refresh touches
    // only the chips and the cite button.
    connect(&model, &StudyModel::fileChanged, this, &MemoSheet::refresh);
    connect(&model, &StudyModel::selectedExcerptChanged, this, &MemoSheet::refresh);
    // Must come after the chips and the cite button exist, since refresh uses both; the button has
    // no text until then.
    refresh();
    m_text->setFocus();
}

// Looks the target up on each call, and falls back to "this theme" or "this interview" when the
// target or the model is gone.
QString MemoSheet::title() const
{
    if (m_target.kind == Target::Kind::theme) {
        const std::optional<Theme> theme = m_model ? m_model->file().codebook.theme(m_target.theme) : std::nullopt;
        return ReportTr::tr("Memo on %1").arg(theme ? theme->name : ReportTr::tr("this theme"));
    }
    const std::optional<InterviewRecord> interview = m_model ? m_model->interview(m_target.interview) : std::nullopt;
    return ReportTr::tr("Memo on %1").arg(interview ? interview->title() : ReportTr::tr("this interview"));
}

void MemoSheet::refresh()
{
    m_chips->setIds(m_citations);
    // Stays empty unless there is a model, a selection, a passage not yet cited and a successful
    // lookup. Only then is the button shown, so its label always has a passage to name.
    std::optional<InterviewExcerpt> selected;
    if (m_model && m_model->selectedExcerpt() && !m_citations.contains(*m_model->selectedExcerpt()))
        selected = m_model->locate(*m_model->selectedExcerpt());
    m_cite->setVisible(selected.has_value());
    if (selected) {
        m_cite->setText(SheetParts::menuText(ReportTr::tr("Cite the Selected Passage, %1")
                                                 .arg(StudyModel::citation(selected->excerpt, selected->interview))));
    }
}

void MemoSheet::citeSelected()
{
    // Checked again here because this can be called without the button; it keeps the same
    // selection from being listed twice.
    if (!m_model || !m_model->selectedExcerpt() || m_citations.contains(*m_model->selectedExcerpt()))
        return;
    m_citations << *m_model->selectedExcerpt();
    refresh();
}

// The prefix keeps themes and interviews apart in the shared draft store, for example
// "memo:theme:T-COST". Keeping, taking and dropping must all use this same key.
QString MemoSheet::draftKey() const
{
    return m_target.kind == Target::Kind::theme
               ? QStringLiteral("memo:theme:") + m_target.theme
               : QStringLiteral("memo:interview:") + m_target.interview.toString(QUuid::WithoutBraces);
}

// Drops the draft first so that the saved text does not come back as unsaved. The callback runs
// last, even when the model is gone, and nothing touches the sheet after it.
void MemoSheet::save()
{
    if (m_model) {
        SheetDrafts::drop(*m_model, draftKey());
        if (m_target.kind == Target::Kind::theme)
            m_model->setMemo(m_target.theme, m_text->text(), m_citations);
        else
            m_model->setMemo(m_target.interview, m_text->text(), m_citations);
    }
    m_done();
}

} // namespace velmora
