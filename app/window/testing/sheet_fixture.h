#pragma once

#include "app/study/testing/study_model_fixture.h"
#include "app/window/study_sheet_view.h"
#include "app/window/study_window_view.h"
#include "core/engines/testing/qt_printing.h"

#include <QAbstractButton>
#include <QTest>

#include <functional>

#include <memory>

namespace velmora::testing_support {

// A study open in its window with the study window's own sheets, so that a
// sheet is shown exactly as the window presents it: in its dialog frame,
// with Return, Escape and clicks going where they go for a researcher.
class SheetTest : public StudyModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the window and the study and opens `study` afresh, for the next
    // row of a table.
    StudyModel &reopen(const StudyFile &study = smallStudy());
    // Opens `study` (unless a study is open already) in a shown window.
    StudyWindowView &window(const StudyFile &study = smallStudy());
    // Sets the controller's sheet and returns its content as a `Sheet`,
    // or null when the window shows none of that type.
    template <class Sheet>
    Sheet *present(const StudySheet &sheet)
    {
        window();
        model->setSheet(sheet);
        QCoreApplication::processEvents();
        StudySheetView *shown = view->sheetView();
        return shown ? qobject_cast<Sheet *>(shown->content()) : nullptr;
    }
    StudySheetView *sheetView() const { return view ? view->sheetView() : nullptr; }
    // Whether the sheet has closed and the controller holds none.
    bool closed() const;
    // A key pressed where the researcher's focus would be in the sheet.
    void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Presses Return, Enter and Space where the focus is in `sheet` (Space
    // may press "Cancel") and expects the button `find` names in it never to
    // be clicked.
    void expectDeafToKeys(const StudySheet &sheet, const std::function<QAbstractButton *(QWidget *content)> &find);

    std::unique_ptr<StudyWindowView> view;
};

} // namespace velmora::testing_support
