/*
 * Keeps a checkbox and a hint in one column and shows one of them, depending on whether the
 * model's selected excerpt can be located. refresh() runs at construction and whenever the file or
 * the selection changes; it stores the located id in m_shown, which a later tick hands to the
 * host. The host's id is read back on each refresh that finds a passage.
 */
#include "app/report/cite_toggle.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

CiteToggle::CiteToggle(StudyModel &model, Get cite, Set setCite, QWidget *parent)
    : QWidget(parent), m_model(&model), m_cite(std::move(cite)), m_setCite(std::move(setCite))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_box = new QCheckBox(this);
    m_box->setFont(Typeface::system(12.5));
    m_hint = new InkLabel(ReportTr::tr("To cite a passage, select it in a transcript first."), Typeface::system(12),
                          Color::muted, this);
    column->addWidget(m_box);
    column->addWidget(m_hint);
    // Ticking hands over the id last drawn; unticking hands over none.
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) {
        m_setCite(on ? m_shown : std::nullopt);
    });
    connect(&model, &StudyModel::fileChanged, this, &CiteToggle::refresh);
    connect(&model, &StudyModel::selectedExcerptChanged, this, &CiteToggle::refresh);
    refresh();
}

bool CiteToggle::offersSelection() const
{
    return m_shown.has_value();
}

void CiteToggle::refresh()
{
    // Cleared first, so the early return below leaves no old id behind.
    m_shown.reset();
    std::optional<InterviewExcerpt> selected;
    if (m_model && m_model->selectedExcerpt())
        selected = m_model->locate(*m_model->selectedExcerpt());
    if (selected)
        m_shown = selected->excerpt.id;
    m_box->setVisible(selected.has_value());
    m_hint->setVisible(!selected);
    if (!selected)
        return;
    // Plain text: an "&" in a code is no mnemonic.
    QString label = ReportTr::tr("Cite the selected passage, %1")
                        .arg(StudyModel::citation(selected->excerpt, selected->interview));
    m_box->setText(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Without this, drawing the tick would run the toggled handler and write to the host.
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(m_cite() == m_shown);
}

} // namespace velmora
