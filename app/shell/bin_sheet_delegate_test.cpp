// The Bin sheet over a study window the application delegate holds open.
#include "app/shell/study_window.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"
#include "app/window/bin_sheet.h"
#include "app/window/study_sheet_view.h"
#include "app/window/study_window_view.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Drives the Bin sheet from the study's model to the delegate's list of open studies. Each test
// opens a study, has binSheet() raise the sheet, clicks its move button, then compares what the
// fixture recorded with the state of the model and the delegate.
class BinSheetOnTheDelegate : public DelegateTest {
protected:
    // Null when no sheet view is up or its content is of another type, so callers assert on the
    // result before clicking.
    BinSheet *binSheet(AppDelegate &d, const StudyFile &file)
    {
        d.open(file);
        StudyWindow *window = d.studies().value(file.id).window;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        // The view is read straight after this with no events processed between, so the sheet has
        // to be up once setSheet() returns.
        modelOf(file.id)->setSheet(StudySheet::plain(StudySheet::Kind::moveToBin));
        StudySheetView *sheet = window->view()->sheetView();
        return sheet ? qobject_cast<BinSheet *>(sheet->content()) : nullptr;
    }
};

TEST_F(BinSheetOnTheDelegate, MovingToTheBinClosesTheSheetThenTheWindow)
{
    AppDelegate &d = make();
    const StudyFile file = study(QStringLiteral("Night shifts"), 2);
    BinSheet *sheet = binSheet(d, file);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->moveButton(), Qt::LeftButton);
    // Comparing the whole list also fails on a second move of the same study.
    EXPECT_EQ(binned, QList<QUuid>{file.id});
    StudyModel *model = modelOf(file.id);
    ASSERT_NE(model, nullptr);
    // Checked before the timers advance: the sheet goes and the study is marked removed first, its
    // entry in the delegate later.
    EXPECT_FALSE(model->sheet());
    EXPECT_TRUE(model->isRemoved());
    timers->advance(std::chrono::milliseconds(400));
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.studies().contains(file.id));
}

TEST_F(BinSheetOnTheDelegate, AFailedMoveLeavesTheStudyOpenAndSaysSo)
{
    AppDelegate &d = make();
    binFails = true;
    const StudyFile file = study(QStringLiteral("Night shifts"), 1);
    BinSheet *sheet = binSheet(d, file);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->moveButton(), Qt::LeftButton);
    EXPECT_EQ(alerts, (QStringList{"Velmora couldn't move “Night shifts” to the Bin.",
                                   "It's still here, unchanged. Try again, or check there's room on the disk."}));
    // The same 400 ms as after a successful move, so a delayed close would show here.
    timers->advance(std::chrono::milliseconds(400));
    QCoreApplication::processEvents();
    ASSERT_TRUE(d.studies().contains(file.id));
    EXPECT_FALSE(modelOf(file.id)->isRemoved());
    EXPECT_FALSE(modelOf(file.id)->sheet());
}

} // namespace
} // namespace velmora
