#include "app/window/role_sheet.h"

#include "app/study/study_model.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"
#include "core/study/text_kit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

RoleSheet::RoleSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_interviewID(interviewID), m_done(std::move(done))
{
    const std::optional<InterviewRecord> interview = model.interview(interviewID);
    const QString code = interview ? interview->code : QString();
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(WindowTr::tr("Describe %1").arg(code),
                                     WindowTr::tr("A word or two on who they are, such as their job. It shows after %1 "
                                                  "everywhere. Keep names out: exports use %1.")
                                         .arg(code),
                                     this));
    m_role = new QLineEdit(interview ? interview->role : QString(), this);
    m_role->setPlaceholderText(WindowTr::tr("Illustrator"));
    column->addWidget(m_role);
    m_save = SheetParts::primaryButton(WindowTr::tr("Save"));
    connect(m_save, &QPushButton::clicked, this, &RoleSheet::save);
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] { m_done(); }), m_save}));
}

void RoleSheet::save()
{
    if (m_model)
        m_model->setRole(m_interviewID, TextKit::trimmed(m_role->text(), TextKit::Spaces::spaces));
    m_done();
}

} // namespace velmora
