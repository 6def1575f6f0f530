// The study window as the delegate opens it: its content is the study window
// view, and the Go menu's Ctrl+K reaches the palette's own field.
#include "app/shell/study_window.h"

#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"
#include "app/window/command_palette.h"
#include "app/window/sessions_view.h"
#include "app/window/sidebar.h"
#include "app/window/study_window_view.h"

#include <QLineEdit>
#include <QTest>
#include <QUndoStack>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using StudyWindowTest = DelegateTest;

TEST_F(StudyWindowTest, ContentIsTheViewAndControlKClosesThePaletteFromItsField)
{
    AppDelegate &d = make();
    const StudyFile file = study("One", 2);
    d.open(file);
    StudyWindow *window = d.studies().first().window;
    StudyModel *model = modelOf(file.id);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_EQ(window->centralWidget(), window->view());
    EXPECT_EQ(model->undoManager(), window->undoStack());
    EXPECT_NE(qobject_cast<SessionsView *>(window->view()->screen()), nullptr);

    QTest::keyClick(window->view()->sidebar(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(model->showPalette());
    CommandPalette *palette = window->view()->palette();
    ASSERT_NE(palette, nullptr);
    QTest::keyClicks(palette->field(), "go");
    QTest::keyClick(palette->field(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(model->showPalette());
    // The menu hides it without emptying the query.
    EXPECT_EQ(model->paletteQuery(), "go");
    EXPECT_EQ(palette->field()->text(), "go");
}

} // namespace
