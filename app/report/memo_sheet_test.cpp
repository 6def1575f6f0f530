/*
 * Checks the memo sheet from its title to the change it leaves on the undo stack. Each test opens
 * the fixture's study, shows a sheet for one theme or interview, and works its field, chips and
 * buttons. Results are read from the model and the stack, which separates the sheet's working copy
 * from what was really written.
 */
#include "app/report/memo_sheet.h"

#include "app/report/cited_chips.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/growing_text_field.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class MemoSheetTest : public StudyModelTest {
protected:
    // Replaces any earlier sheet, so references from a previous call are dead, and restarts the
    // count of closings. The callback only counts, which leaves the sheet usable after Cancel or
    // Save.
    MemoSheet &show(MemoSheet::Target target)
    {
        closed = 0;
        sheet = std::make_unique<MemoSheet>(*model, std::move(target), [this] { ++closed; });
        sheet->show();
        return *sheet;
    }
    // A target carries both a theme id and an interview id; the kind decides which is read, and
    // the other stays empty.
    static MemoSheet::Target theme(const QString &id) { return {MemoSheet::Target::Kind::theme, id, {}}; }
    static MemoSheet::Target interview(const QUuid &id) { return {MemoSheet::Target::Kind::interview, {}, id}; }
    std::unique_ptr<MemoSheet> sheet;
    int closed = 0;
};

TEST_F(MemoSheetTest, TitlesNameTheOwner)
{
    open();
    EXPECT_EQ(show(theme("T-COST")).title(), "Memo on Cost");
    // The study has no such theme, so the general wording appears. The same goes for id(1) below,
    // which names no interview.
    EXPECT_EQ(show(theme("T-GONE")).title(), "Memo on this theme");
    EXPECT_EQ(show(interview(id(100))).title(), "Memo on P1");
    EXPECT_EQ(show(interview(id(1))).title(), "Memo on this interview");
}

TEST_F(MemoSheetTest, SaveWritesOneStepAndCancelNothing)
{
    open();
    model->setSelectedExcerpt(id(3));
    show(interview(id(100)));
    ASSERT_TRUE(sheet->citeButton()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->citeButton()->text(), "Cite the Selected Passage, P2 2:05");
    QTest::mouseClick(sheet->citeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->citeButton()->isVisibleTo(sheet.get())) << "a cited selection is not offered again";
    EXPECT_EQ(sheet->chips()->citationButtons().size(), 1);
    QTest::keyClicks(sheet->field(), "  Waits & <b>fares</b>  ");

    // Cancel first: nothing is written.
    for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->text() == "Cancel")
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(stack.count(), 0);

    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), "Edit Interview Memo");
    const std::optional<Memo> memo = model->interview(id(100))->memo;
    ASSERT_TRUE(memo);
    // The outer spaces typed above are gone from the stored memo, while the markup characters
    // remain plain text.
    EXPECT_EQ(memo->text, "Waits & <b>fares</b>");
    EXPECT_EQ(memo->citations, QList<QUuid>{id(3)});

    // Reopened, the chip's cross takes the citation out of the copy only.
    show(interview(id(100)));
    EXPECT_EQ(sheet->field()->text(), "Waits & <b>fares</b>");
    ASSERT_EQ(sheet->chips()->removeButtons().size(), 1);
    QTest::mouseClick(sheet->chips()->removeButtons()[0], Qt::LeftButton);
    EXPECT_TRUE(sheet->citations().isEmpty());
    // The stored memo still has its citation, because the cross changed only the sheet's list.
    EXPECT_EQ(model->interview(id(100))->memo->citations, QList<QUuid>{id(3)});
    // Both text and citations are empty at this point, and saving that takes the memo away instead
    // of storing a blank one.
    sheet->field()->clear();
    sheet->save();
    EXPECT_EQ(model->interview(id(100))->memo, std::nullopt) << "nothing written removes the memo";
    EXPECT_EQ(stack.text(1), "Edit Interview Memo");
}

TEST_F(MemoSheetTest, ThemeMemoAndAMissingTarget)
{
    open();
    show(theme("T-ACCESS"));
    QTest::keyClicks(sheet->field(), "Buses");
    sheet->save();
    EXPECT_EQ(stack.text(0), "Edit Theme Memo");
    EXPECT_EQ(model->file().codebook.theme("T-ACCESS")->memo->text, "Buses");
    // Saving to a theme that does not exist adds no undo step: the count stays at the 1 left by
    // the first save.
    show(theme("T-GONE"));
    QTest::keyClicks(sheet->field(), "x");
    sheet->save();
    EXPECT_EQ(stack.count(), 1);
}

} // namespace
} // namespace velmora
