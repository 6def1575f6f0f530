/*
 * Drives the journal sheet against a study model from the shared fixture and checks what reaches
 * the journal and the undo stack. Input goes in through real key presses and clicks as well as
 * direct calls, and results are read back from the model's file rather than from the widgets
 * alone. The tests cover adding with and without a citation, correcting and removing an entry, and
 * what becomes of unsaved text when the sheet closes. A sheet must be shown after the model is
 * prepared, since the selection and the entries it starts with come from there.
 */
#include "app/report/journal_sheet.h"

#include "app/report/cite_toggle.h"
#include "app/report/cited_chips.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/capped_scroll_area.h"
#include "app/window/growing_text_field.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class JournalSheetTest : public StudyModelTest {
protected:
    // Builds the new sheet before the assignment destroys the previous one, so for a moment both
    // listen to the same model. References from an earlier call are dead afterwards. The done
    // callback only counts, so pressing Done leaves the widget alive and the model's open sheet
    // unchanged.
    JournalSheet &show()
    {
        sheet = std::make_unique<JournalSheet>(*model, [this] { ++closed; });
        sheet->show();
        // Qt delivers window-wide shortcuts only in the active window, and these tests press
        // Ctrl+Return.
        QApplication::setActiveWindow(sheet.get());
        return *sheet;
    }
    // A study without a journal reads as an empty list, so tests can check size and emptiness
    // without unwrapping. Each call returns a fresh copy, never a view that follows later changes.
    QList<Memo> journal() const { return model->file().journal.value_or(QList<Memo>()); }
    // Finds the first button with exactly this text that would show if the sheet were shown; null
    // when there is none. With several entries there are several "Edit" buttons, and the first
    // match is taken.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisibleTo(sheet.get()))
                return b;
        }
        return nullptr;
    }
    std::unique_ptr<JournalSheet> sheet;
    int closed = 0;
};

TEST_F(JournalSheetTest, AddsTrimmedEntriesCitingTheOpeningSelection)
{
    open();
    model->setSelectedExcerpt(id(3));
    show();
    // With no entries, the empty text and the entries area swap places: exactly one of them is
    // visible.
    EXPECT_TRUE(sheet->emptyText()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->entriesArea()->isVisibleTo(sheet.get()));
    ASSERT_TRUE(sheet->citeToggle()->offersSelection());
    EXPECT_TRUE(sheet->citeToggle()->checkBox()->isChecked());
    EXPECT_EQ(sheet->citeToggle()->checkBox()->text(), "Cite the selected passage, P2 2:05");

    // Spaces alone count as blank both for the button and for the shortcut, which has to refuse by
    // itself because it does not go through the disabled button.
    QTest::keyClicks(sheet->draftField(), "   ");
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    QTest::keyClick(sheet->draftField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(journal().isEmpty()) << "blank text adds nothing";

    // Only the outer white space goes: the leading newline and spaces and the trailing ones are
    // cut, while the inner line break and the markup characters stay as typed.
    sheet->draftField()->setText("\n  Fares & <i>waits</i>\nsecond line  \n");
    QTest::keyClick(sheet->draftField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(journal().size(), 1);
    EXPECT_EQ(journal()[0].text, "Fares & <i>waits</i>\nsecond line");
    EXPECT_EQ(journal()[0].citations, QList<QUuid>{id(3)});
    EXPECT_EQ(stack.text(0), "Add to Journal");
    EXPECT_TRUE(sheet->draftField()->text().isEmpty());
    EXPECT_FALSE(sheet->citeToggle()->checkBox()->isChecked()) << "the same selection is not cited again";

    // Unticked: no citation at all.
    sheet->draftField()->setText("Second");
    sheet->addEntry();
    // An entry without a citation stores no list at all, which differs from storing an empty one.
    EXPECT_EQ(journal()[1].citations, std::nullopt);
    EXPECT_FALSE(sheet->emptyText()->isVisibleTo(sheet.get()));
}

TEST_F(JournalSheetTest, ASelectionThatNoLongerLocatesIsNotCited)
{
    open();
    // No passage in the study has this id, so the selection is set but cannot be located; the
    // sheet shows its hint instead of the offer.
    model->setSelectedExcerpt(id(99));
    show();
    EXPECT_FALSE(sheet->citeToggle()->offersSelection());
    EXPECT_TRUE(sheet->citeToggle()->hint()->isVisibleTo(sheet.get()));
    sheet->draftField()->setText("Note");
    sheet->addEntry();
    EXPECT_EQ(journal()[0].citations, std::nullopt);
}

TEST_F(JournalSheetTest, EditSaveAndRemoveAreEachOneStep)
{
    open();
    model->addJournalEntry("First", {id(1)});
    model->addJournalEntry("Second", {});
    // Drops the two setup steps from the undo history while the entries themselves stay in the
    // journal.
    stack.clear();
    show();
    ASSERT_TRUE(button("Edit"));
    // Entries run oldest first, so the first "Edit" belongs to "First"; the field's text confirms
    // it.
    QTest::mouseClick(button("Edit"), Qt::LeftButton);
    ASSERT_TRUE(sheet->editField());
    EXPECT_EQ(sheet->editField()->text(), "First");
    sheet->editField()->setText("  First, corrected ");
    // Ctrl+Return while correcting adds the new entry, never saves.
    sheet->draftField()->setText("Third");
    // The key press goes to the correction field, yet the draft is what gets added. The journal
    // grows from 2 to 3 and rebuilds its cards, and the half-made correction must survive that
    // rebuild.
    QTest::keyClick(sheet->editField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(journal().size(), 3);
    EXPECT_EQ(journal()[0].text, "First");
    ASSERT_TRUE(sheet->editField()) << "the correction stays open";
    EXPECT_EQ(sheet->editField()->text(), "  First, corrected ");
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(journal()[0].text, "  First, corrected ");
    EXPECT_EQ(journal()[0].citations, QList<QUuid>{id(1)});
    EXPECT_TRUE(journal()[0].edited);
    EXPECT_EQ(stack.text(stack.count() - 1), "Edit Journal Entry");

    // Copied before the removal so that the whole entry, not just its text, can be compared after
    // the undo.
    const Memo first = journal()[0];
    QList<QToolButton *> trash = sheet->findChildren<QToolButton *>();
    ASSERT_FALSE(trash.isEmpty());
    sheet->remove(first.id);
    EXPECT_EQ(journal().size(), 2);
    EXPECT_EQ(stack.text(stack.count() - 1), "Remove Journal Entry");
    stack.undo();
    ASSERT_EQ(journal().size(), 3);
    EXPECT_EQ(journal()[0], first) << "back in its place with its id, dates and citations";

    QTest::mouseClick(button("Done"), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST_F(JournalSheetTest, AChipThatClosesTheSheetKeepsTheUnsavedEntry)
{
    open();
    model->addJournalEntry("Cites", {id(3)});
    model->setSheet(StudySheet::plain(StudySheet::Kind::journal));
    show();
    sheet->draftField()->setText("Half a thought");
    // Opening a cited passage moves the model to the sessions and closes the journal sheet without
    // Done, which is the case where the draft has to be kept.
    CitedChips::open(*model, id(3));
    EXPECT_EQ(model->place(), Place::sessions);
    model->setSheet(StudySheet::plain(StudySheet::Kind::journal));
    show();
    EXPECT_EQ(sheet->draftField()->text(), "Half a thought");
    QTest::mouseClick(button("Done"), Qt::LeftButton);
    show();
    EXPECT_EQ(sheet->draftField()->text(), "") << "Done lets it go";

    sheet->draftField()->setText("Kept, then added");
    CitedChips::open(*model, id(3));
    model->setSheet(StudySheet::plain(StudySheet::Kind::journal));
    // Nothing is typed here: the added text can only be the kept draft. The next sheet starts
    // empty, so adding also uses the draft up.
    show().addEntry();
    EXPECT_EQ(journal().last().text, "Kept, then added");
    show();
    EXPECT_EQ(sheet->draftField()->text(), "");
}

} // namespace
} // namespace velmora
