#include "app/window/testing/sheet_fixture.h"

#include "app/window/study_sheets.h"

#include <QApplication>
#include <QSignalSpy>

namespace velmora::testing_support {

void SheetTest::SetUp()
{
    StudyModelTest::SetUp();
    StudySheets::install();
}

void SheetTest::TearDown()
{
    view.reset();
    StudyModelTest::TearDown();
}

StudyModel &SheetTest::reopen(const StudyFile &study)
{
    view.reset();
    stack.clear();
    model.reset();
    return open(study);
}

StudyWindowView &SheetTest::window(const StudyFile &study)
{
    if (view)
        return *view;
    if (!model)
        open(study);
    view = std::make_unique<StudyWindowView>(*model);
    view->setUndoStack(&stack);
    view->resize(1200, 760);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();
    return *view;
}

bool SheetTest::closed() const
{
    return !sheetView() && !model->sheet();
}

void SheetTest::press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

void SheetTest::expectDeafToKeys(const StudySheet &sheet, const std::function<QAbstractButton *(QWidget *)> &find)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QWidget *content = present<QWidget>(sheet);
        ASSERT_NE(content, nullptr);
        QAbstractButton *button = find(content);
        EXPECT_FALSE(button->focusPolicy() & Qt::TabFocus);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QWidget *focus = QApplication::focusWidget();
        press(focus && sheetView()->isAncestorOf(focus) ? focus : sheetView(), key);
        EXPECT_EQ(clicked.count(), 0);
    }
}

} // namespace velmora::testing_support
