#include "app/window/remove_interview_sheet.h"

#include "app/study/study_model.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

RemoveInterviewSheet::RemoveInterviewSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done,
                                           QWidget *parent)
    : QWidget(parent)
{
    const std::optional<InterviewRecord> interview = model.interview(interviewID);
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(title(interview), detail(interview), this));
    m_remove = SheetParts::clickOnlyButton(WindowTr::tr("Remove"));
    QPointer<StudyModel> weak = &model;
    connect(m_remove, &QPushButton::clicked, this, [weak, interviewID, done] {
        if (weak)
            weak->removeInterview(interviewID);
        done();
    });
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton(done), m_remove}));
}

QString RemoveInterviewSheet::title(const std::optional<InterviewRecord> &interview)
{
    return WindowTr::tr("Remove %1 from the study?")
        .arg(interview ? interview->title() : WindowTr::tr("this interview"));
}

QString RemoveInterviewSheet::detail(const std::optional<InterviewRecord> &interview)
{
    const qsizetype n = interview ? interview->excerpts.size() : 0;
    QString excerpts;
    if (n > 0)
        excerpts = (n == 1 ? WindowTr::tr(" and its %1 excerpt, and their citations in the report")
                           : WindowTr::tr(" and its %1 excerpts, and their citations in the report"))
                       .arg(n);
    const QString undo = QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
    return WindowTr::tr("This removes its transcript%1. The original file stays where it is. You can undo it with %2.")
        .arg(excerpts, undo);
}

} // namespace velmora
