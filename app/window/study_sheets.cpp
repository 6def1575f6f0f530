#include "app/window/study_sheets.h"

#include "app/report/journal_sheet.h"
#include "app/report/memo_sheet.h"
#include "app/report/methods_record_sheet.h"
#include "app/report/names_and_terms_sheet.h"
#include "app/window/bin_sheet.h"
#include "app/window/export_sheet.h"
#include "app/window/find_in_study_sheet.h"
#include "app/window/merge_sheet.h"
#include "app/window/name_speakers_sheet.h"
#include "app/window/remove_interview_sheet.h"
#include "app/window/role_sheet.h"
#include "app/window/study_sheet_view.h"
#include "app/window/theme_sheet.h"

namespace velmora {

void StudySheets::install()
{
    using Arguments = StudySheetView::Arguments;
    using Done = std::function<void()>;
    StudySheetView::addBuilder(QStringLiteral("ThemeSheet"), [](StudyModel &model, const Arguments &a, Done done) {
        return new ThemeSheet(model, a.themeID, a.excerptID, std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("MergeSheet"), [](StudyModel &model, const Arguments &a, Done done) {
        return new MergeSheet(model, a.fromID.value_or(QString()), std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("BinSheet"), [](StudyModel &model, const Arguments &, Done done) {
        return new BinSheet(model, std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("FindInStudySheet"),
                               [](StudyModel &model, const Arguments &, Done done) {
                                   return new FindInStudySheet(model, std::move(done));
                               });
    StudySheetView::addBuilder(QStringLiteral("NameSpeakersSheet"),
                               [](StudyModel &model, const Arguments &a, Done done) {
                                   return new NameSpeakersSheet(model, a.interviewID.value_or(QUuid()),
                                                                std::move(done));
                               });
    StudySheetView::addBuilder(QStringLiteral("ExportSheet"), [](StudyModel &model, const Arguments &, Done done) {
        return new ExportSheet(model, std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("RoleSheet"), [](StudyModel &model, const Arguments &a, Done done) {
        return new RoleSheet(model, a.interviewID.value_or(QUuid()), std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("RemoveInterviewSheet"),
                               [](StudyModel &model, const Arguments &a, Done done) {
                                   return new RemoveInterviewSheet(model, a.interviewID.value_or(QUuid()),
                                                                   std::move(done));
                               });
    StudySheetView::addBuilder(QStringLiteral("JournalSheet"), [](StudyModel &model, const Arguments &, Done done) {
        return new JournalSheet(model, std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("MemoSheet"), [](StudyModel &model, const Arguments &a, Done done) {
        return new MemoSheet(model, a.target.value_or(StudySheetView::MemoTarget()), std::move(done));
    });
    StudySheetView::addBuilder(QStringLiteral("MethodsRecordSheet"),
                               [](StudyModel &model, const Arguments &, Done done) {
                                   return new MethodsRecordSheet(model, std::move(done));
                               });
    StudySheetView::addBuilder(QStringLiteral("NamesAndTermsSheet"),
                               [](StudyModel &model, const Arguments &, Done done) {
                                   return new NamesAndTermsSheet(model, std::move(done));
                               });
}

} // namespace velmora
