#include "app/window/role_sheet.h"

#include "app/window/remove_interview_sheet.h"
#include "app/window/sheet_title.h"
#include "app/window/testing/sheet_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class RoleSheetTest : public SheetTest {
protected:
    static QStringList titleTexts(QWidget *sheet)
    {
        QStringList texts;
        for (QLabel *label : sheet->findChild<SheetTitle *>()->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }
};

TEST_F(RoleSheetTest, DescribingAnInterview)
{
    struct Case {
        const char *name;
        QString stored;
        QString typed;
        QString role;
        QString title;
        bool recorded;
    };
    const Case cases[] = {
        {"a new role, trimmed", "", "  Night nurse\t", "Night nurse", "P1 · Night nurse", true},
        {"only spaces clear it", "Nurse", "   ", "", "P1", true},
        {"the role already stored", "Nurse", "Nurse ", "Nurse", "P1 · Nurse", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        study.interviews[0].role = c.stored;
        reopen(study);
        auto *sheet = present<RoleSheet>(StudySheet::interviewRole(id(100)));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(titleTexts(sheet), (QStringList{"Describe P1", "A word or two on who they are, such as their job. It "
                                                                 "shows after P1 everywhere. Keep names out: exports use P1."}));
        EXPECT_EQ(sheet->field()->text(), c.stored);
        EXPECT_EQ(sheet->field()->placeholderText(), "Illustrator");
        sheet->field()->clear();
        QTest::keyClicks(sheet->field(), c.typed);
        press(sheet->field(), Qt::Key_Return);
        EXPECT_TRUE(closed());
        EXPECT_EQ(model->file().interviews[0].role, c.role);
        EXPECT_EQ(model->file().interviews[0].title(), c.title);
        EXPECT_EQ(stack.count(), c.recorded ? 1 : 0);
        if (c.recorded) {
            EXPECT_EQ(stack.text(0), "Rename");
        }
    }
}

TEST_F(RoleSheetTest, AnInterviewThatIsGoneChangesNothing)
{
    auto *sheet = present<RoleSheet>(StudySheet::interviewRole(id(999)));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(titleTexts(sheet)[0], "Describe ");
    QTest::keyClicks(sheet->field(), "Nurse");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(RoleSheetTest, EscapeCancelsBothSheets)
{
    for (const StudySheet &shown : {StudySheet::interviewRole(id(100)), StudySheet::removeInterview(id(100))}) {
        SCOPED_TRACE(shown.id().toStdString());
        auto *sheet = present<QWidget>(shown);
        ASSERT_NE(sheet, nullptr);
        if (auto *role = qobject_cast<RoleSheet *>(sheet))
            QTest::keyClicks(role->field(), "Nurse");
        press(sheetView(), Qt::Key_Escape);
        EXPECT_TRUE(closed());
        EXPECT_EQ(stack.count(), 0);
    }
}

TEST_F(RoleSheetTest, RemoveSaysWhatGoes)
{
    StudyFile study = smallStudy();
    study.interviews[0].role = "Nurse";
    study.interviews[0].excerpts.removeLast();
    // Held suggestions are not the interview's excerpts yet.
    study.interviews[1].excerpts.clear();
    study.interviews[1].heldSuggestions = QList<Excerpt>{smallStudy().interviews[1].excerpts[0]};
    struct Case {
        const char *name;
        QUuid interview;
        QString title;
        QString detail;
    };
    const Case cases[] = {
        {"one excerpt and a role", id(100), "Remove P1 · Nurse from the study?",
         "This removes its transcript and its 1 excerpt, and their citations in the report. The original file stays "
         "where it is. You can undo it with Ctrl+Z."},
        {"no excerpts", id(200), "Remove P2 from the study?",
         "This removes its transcript. The original file stays where it is. You can undo it with Ctrl+Z."},
        {"gone", id(999), "Remove this interview from the study?",
         "This removes its transcript. The original file stays where it is. You can undo it with Ctrl+Z."},
    };
    reopen(study);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *sheet = present<RemoveInterviewSheet>(StudySheet::removeInterview(c.interview));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(titleTexts(sheet), (QStringList{c.title, c.detail}));
        press(sheetView(), Qt::Key_Escape);
    }
    StudyFile two = smallStudy();
    EXPECT_EQ(RemoveInterviewSheet::detail(two.interviews[0]),
              "This removes its transcript and its 2 excerpts, and their citations in the report. The original file "
              "stays where it is. You can undo it with Ctrl+Z.");
}

TEST_F(RoleSheetTest, OnlyAClickRemovesAndUndoBringsItBack)
{
    window();
    model->setOpenInterview(id(100));
    const StudySheet shown = StudySheet::removeInterview(id(100));
    auto *sheet = present<RemoveInterviewSheet>(shown);
    ASSERT_NE(sheet, nullptr);
    QPushButton *remove = sheet->removeButton();
    EXPECT_FALSE(remove->isDefault());
    EXPECT_EQ(remove->focusPolicy(), Qt::NoFocus);
    expectDeafToKeys(shown, [](QWidget *content) { return qobject_cast<RemoveInterviewSheet *>(content)->removeButton(); });
    sheet = present<RemoveInterviewSheet>(shown);
    ASSERT_NE(sheet, nullptr);
    remove = sheet->removeButton();
    EXPECT_EQ(model->file().interviews.size(), 2);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(model->file().interviews.size(), 1);
    EXPECT_EQ(model->openInterview(), std::nullopt);
    // The report no longer cites its passages.
    EXPECT_EQ(model->file().report.findings[0].claims[0].citations, QList<QUuid>{id(3)});
    EXPECT_EQ(stack.text(0), "Remove Interview");
    stack.undo();
    EXPECT_EQ(model->file().interviews.size(), 2);
    EXPECT_EQ(model->file().report.findings[0].claims[0].citations, (QList<QUuid>{id(1), id(3)}));
}

} // namespace
} // namespace velmora
