#include "app/window/study_sheet_view.h"

#include "app/design/color.h"
#include "app/study/study_model.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

StudySheetView::Route StudySheetView::route(const StudySheet &sheet)
{
    using Kind = StudySheet::Kind;
    Route route;
    Arguments &a = route.arguments;
    switch (sheet.kind) {
    case Kind::newTheme:
        route.view = QStringLiteral("ThemeSheet");
        a.excerptID = sheet.fromExcerpt;
        break;
    case Kind::renameTheme:
        route.view = QStringLiteral("ThemeSheet");
        a.themeID = sheet.theme;
        break;
    case Kind::mergeThemes:
        route.view = QStringLiteral("MergeSheet");
        a.fromID = sheet.theme;
        break;
    case Kind::nameSpeakers:
        route.view = QStringLiteral("NameSpeakersSheet");
        a.interviewID = sheet.interview;
        route.width = 600;
        break;
    case Kind::interviewRole:
        route.view = QStringLiteral("RoleSheet");
        a.interviewID = sheet.interview;
        break;
    case Kind::removeInterview:
        route.view = QStringLiteral("RemoveInterviewSheet");
        a.interviewID = sheet.interview;
        break;
    case Kind::themeMemo:
        route.view = QStringLiteral("MemoSheet");
        a.target = MemoTarget{MemoTarget::Kind::theme, sheet.theme, {}};
        break;
    case Kind::interviewMemo:
        route.view = QStringLiteral("MemoSheet");
        a.target = MemoTarget{MemoTarget::Kind::interview, {}, sheet.interview};
        break;
    case Kind::moveToBin:
        route.view = QStringLiteral("BinSheet");
        break;
    case Kind::exportStudy:
        route.view = QStringLiteral("ExportSheet");
        break;
    case Kind::whereThemesRun:
        route.view = QStringLiteral("WhereThemesRun");
        a.withStudy = true;
        route.width = 540;
        break;
    case Kind::findInStudy:
        route.view = QStringLiteral("FindInStudySheet");
        route.width = 600;
        break;
    case Kind::journal:
        route.view = QStringLiteral("JournalSheet");
        route.width = 600;
        break;
    case Kind::methodsRecord:
        route.view = QStringLiteral("MethodsRecordSheet");
        route.width = 600;
        break;
    case Kind::namesAndTerms:
        route.view = QStringLiteral("NamesAndTermsSheet");
        break;
    }
    return route;
}

QHash<QString, StudySheetView::Builder> &StudySheetView::builders()
{
    static QHash<QString, Builder> all;
    return all;
}

void StudySheetView::addBuilder(const QString &view, Builder builder)
{
    builders().insert(view, std::move(builder));
}

void StudySheetView::removeBuilder(const QString &view)
{
    builders().remove(view);
}

bool StudySheetView::canPresent(const StudySheet &sheet)
{
    return builders().contains(route(sheet).view);
}

StudySheetView::StudySheetView(StudyModel &model, const StudySheet &sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet)
{
    const Route shown = route(sheet);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(padding, padding, padding, padding);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    const Builder build = builders().value(shown.view);
    Q_ASSERT(build);
    if (build) {
        QPointer<StudySheetView> self = this;
        m_content = build(model, shown.arguments, [self] {
            if (self)
                self->accept();
        });
    }
    if (m_content) {
        m_content->setParent(this);
        m_content->setFixedWidth(shown.width - 2 * padding);
        frame->addWidget(m_content);
    }
    // Return belongs to the sheet's one primary button, which sets itself
    // as default; no other button takes it by having the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

void StudySheetView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::card());
}

} // namespace velmora
