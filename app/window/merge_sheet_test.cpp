#include "app/window/merge_sheet.h"

#include "app/window/bin_sheet.h"
#include "app/window/capped_scroll_area.h"
#include "app/window/row_button.h"
#include "app/window/testing/sheet_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class MergeSheetTest : public SheetTest {
protected:
    // Access and Cost hold a passage each; "Zed" and "apple" none.
    static StudyFile fourThemes()
    {
        StudyFile study = smallStudy();
        study.codebook.themes.append(Theme{"T-APPLE", "apple", "", std::nullopt});
        study.codebook.themes.append(Theme{"T-ZED", "Zed", "", std::nullopt});
        return study;
    }
};

TEST_F(MergeSheetTest, TargetsAreTheOtherThemesMostUsedFirst)
{
    struct Case {
        const char *name;
        QString from;
        QString line;
        QStringList rows;
    };
    const Case cases[] = {
        // Equal counts go by name in code-point order: capitals first.
        {"from a used theme", "T-ACCESS", "Merge Access (1) into", {"T-COST", "T-ZED", "T-APPLE"}},
        {"from an unused theme", "T-ZED", "Merge Zed (0) into", {"T-ACCESS", "T-COST", "T-APPLE"}},
        {"from a theme that is gone", "T-GONE", "Merge  (0) into", {"T-ACCESS", "T-COST", "T-ZED", "T-APPLE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopen(fourThemes());
        auto *sheet = present<MergeSheet>(StudySheet::mergeThemes(c.from));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->lineLabel()->text(), c.line);
        EXPECT_EQ(sheet->rowThemes(), c.rows);
        EXPECT_FALSE(sheet->mergeButton()->isEnabled());
        for (RowButton *row : sheet->rows())
            EXPECT_FALSE(row->isSelected());
    }
    // A row shows its theme's count.
    auto *sheet = present<MergeSheet>(StudySheet::mergeThemes("T-ACCESS"));
    ASSERT_NE(sheet, nullptr);
    QStringList texts;
    for (QLabel *label : sheet->rows()[0]->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"Cost", "1"}));
}

TEST_F(MergeSheetTest, ReturnMergesOnlyOnceATargetIsChosen)
{
    reopen(fourThemes());
    auto *sheet = present<MergeSheet>(StudySheet::mergeThemes("T-ACCESS"));
    ASSERT_NE(sheet, nullptr);
    press(sheetView(), Qt::Key_Return);
    EXPECT_FALSE(closed()) << "Return before a choice does nothing";
    EXPECT_EQ(stack.count(), 0);

    ASSERT_EQ(sheet->rows().size(), 3);
    QTest::mouseClick(sheet->rows()[1], Qt::LeftButton);
    EXPECT_EQ(sheet->into(), "T-ZED");
    EXPECT_TRUE(sheet->rows()[1]->isSelected());
    // Another click moves the choice.
    QTest::mouseClick(sheet->rows()[0], Qt::LeftButton);
    EXPECT_EQ(sheet->into(), "T-COST");
    EXPECT_TRUE(sheet->rows()[0]->isSelected());
    EXPECT_FALSE(sheet->rows()[1]->isSelected());
    EXPECT_TRUE(sheet->mergeButton()->isEnabled());

    press(sheetView(), Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), "Merge Themes");
    EXPECT_FALSE(model->file().codebook.theme("T-ACCESS"));
    EXPECT_EQ(model->locate(id(1))->excerpt.themeID, "T-COST");
    EXPECT_EQ(model->file().codebook.version, 4);
    stack.undo();
    EXPECT_TRUE(model->file().codebook.theme("T-ACCESS"));
    EXPECT_EQ(model->locate(id(1))->excerpt.themeID, "T-ACCESS");
}

TEST_F(MergeSheetTest, ASingleThemeLeavesNothingToMergeInto)
{
    StudyFile study = smallStudy();
    study.codebook.themes.removeLast();
    reopen(study);
    auto *sheet = present<MergeSheet>(StudySheet::mergeThemes("T-ACCESS"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->rows().isEmpty());
    EXPECT_EQ(sheet->list()->sizeHint().height(), 0);
    EXPECT_FALSE(sheet->mergeButton()->isEnabled());
    press(sheetView(), Qt::Key_Return);
    EXPECT_FALSE(closed());
    press(sheetView(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(MergeSheetTest, TheListHugsItsRowsUpToItsCap)
{
    for (const int themes : {3, 40}) {
        SCOPED_TRACE(themes);
        StudyFile study = smallStudy();
        for (int i = 0; i < themes; ++i)
            study.codebook.themes.append(Theme{QStringLiteral("T-%1").arg(i), QStringLiteral("Theme %1").arg(i), "", std::nullopt});
        reopen(study);
        auto *sheet = present<MergeSheet>(StudySheet::mergeThemes("T-ACCESS"));
        ASSERT_NE(sheet, nullptr);
        const int rows = themes + 1;
        const int content = rows * 30 + (rows - 1) * 2;
        EXPECT_EQ(sheet->list()->sizeHint().height(), std::min(content, 260));
    }
}

class BinSheetTest : public SheetTest {};

TEST_F(BinSheetTest, DetailSaysWhatGoesWithTheStudy)
{
    StudyFile one = smallStudy();
    one.interviews.removeLast();
    one.interviews[0].excerpts.removeLast();
    one.codebook.themes.removeLast();
    StudyFile none = smallStudy();
    none.interviews.clear();
    struct Case {
        const char *name;
        StudyFile study;
        QString detail;
    };
    const Case cases[] = {
        {"two interviews", smallStudy(),
         "This removes 2 interviews, their transcripts, 4 excerpts, 2 themes and the report draft. The original audio "
         "files stay where they are. It goes to the Bin, so you can still restore it from there."},
        {"one of each", one,
         "This removes 1 interview, their transcripts, 1 excerpts, 1 themes and the report draft. The original audio "
         "files stay where they are. It goes to the Bin, so you can still restore it from there."},
        {"no interviews", none, "It has no interviews yet. It goes to the Bin, so you can still restore it from there."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BinSheet::title(c.study), "Move “Night shifts” to the Bin?");
        EXPECT_EQ(BinSheet::detail(c.study), c.detail);
    }
}

TEST_F(BinSheetTest, OnlyAClickMovesTheStudy)
{
    const StudySheet shown = StudySheet::plain(StudySheet::Kind::moveToBin);
    auto *sheet = present<BinSheet>(shown);
    ASSERT_NE(sheet, nullptr);
    QPushButton *move = sheet->moveButton();
    EXPECT_FALSE(move->isDefault());
    EXPECT_EQ(move->focusPolicy(), Qt::NoFocus);
    expectDeafToKeys(shown, [](QWidget *content) { return qobject_cast<BinSheet *>(content)->moveButton(); });
    sheet = present<BinSheet>(shown);
    ASSERT_NE(sheet, nullptr);
    move = sheet->moveButton();
    EXPECT_FALSE(model->isRemoved());
    // Without an application delegate the click only closes the sheet.
    QTest::mouseClick(move, Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(model->isRemoved());
}

} // namespace
} // namespace velmora
