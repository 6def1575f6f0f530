#include "app/window/bin_sheet.h"

#include "app/shell/app_delegate.h"
#include "app/study/study_model.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

BinSheet::BinSheet(StudyModel &model, std::function<void()> done, QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(title(model.file()), detail(model.file()), this));
    m_move = SheetParts::clickOnlyButton(WindowTr::tr("Move to Bin"));
    QPointer<StudyModel> weak = &model;
    connect(m_move, &QPushButton::clicked, this, [weak, done] {
        // The sheet goes first; the window follows once the file is binned.
        done();
        if (weak && AppDelegate::shared())
            AppDelegate::shared()->moveToBin(*weak);
    });
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton(done), m_move}));
}

QString BinSheet::title(const StudyFile &study)
{
    return WindowTr::tr("Move “%1” to the Bin?").arg(study.name);
}

QString BinSheet::detail(const StudyFile &study)
{
    const qsizetype interviews = study.interviews.size();
    if (interviews == 0)
        return WindowTr::tr("It has no interviews yet. It goes to the Bin, so you can still restore it from there.");
    const QString noun = interviews == 1 ? WindowTr::tr("interview") : WindowTr::tr("interviews");
    // "excerpts" and "themes" stay plural whatever the count.
    return WindowTr::tr("This removes %1 %2, their transcripts, %3 excerpts, %4 themes and the report draft. The "
                        "original audio files stay where they are. It goes to the Bin, so you can still restore it "
                        "from there.")
        .arg(QString::number(interviews), noun, QString::number(study.allExcerpts().size()),
             QString::number(study.codebook.themes.size()));
}

} // namespace velmora
