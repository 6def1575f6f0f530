/*
 * Checks what the names and terms sheet stores, how many undo steps a save makes, and that Cancel
 * leaves the study alone. Each show() builds a new sheet from the model as it stands and sets the
 * close count back to zero, so calling it again is how a test reopens the sheet.
 */
#include "app/report/names_and_terms_sheet.h"

#include "app/study/testing/study_model_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class NamesAndTermsSheetTest : public StudyModelTest {
protected:
    NamesAndTermsSheet &show()
    {
        closed = 0;
        sheet = std::make_unique<NamesAndTermsSheet>(*model, [this] { ++closed; });
        sheet->show();
        return *sheet;
    }
    std::unique_ptr<NamesAndTermsSheet> sheet;
    int closed = 0;
};

TEST_F(NamesAndTermsSheetTest, SavesTermsAsTypedLinesTrimmed)
{
    struct Case {
        const char *name;
        QString typed;
        // Absent, not an empty list, is what a sheet saved with no terms should leave.
        std::optional<QList<QString>> stored;
    };
    // The second case also fixes that a repeated term is kept twice and not merged.
    const Case cases[] = {
        {"CRLF", "Ana\r\nBo Li\r\n", QList<QString>{"Ana", "Bo Li"}},
        {"blank and spaced lines", "\n \t\n  Ana\t\n\nAna\n", QList<QString>{"Ana", "Ana"}},
        {"nothing", "", std::nullopt},
        {"markup shows as typed", "<a href=x>&</a>", QList<QString>{"<a href=x>&</a>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        show().editor()->setPlainText(c.typed);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_EQ(model->file().glossary, c.stored);
        EXPECT_EQ(closed, 1);
    }
    // Reopened, the terms come back one a line.
    open();
    show().editor()->setPlainText(" Ana \r\n\r\nBo\r\n");
    sheet->save();
    // show() makes a second sheet here, so the text comes from the model and not from what was
    // typed.
    EXPECT_EQ(show().editor()->toPlainText(), "Ana\nBo");
}

TEST_F(NamesAndTermsSheetTest, EachSettingIsItsOwnStepAndNoEditRecordsNothing)
{
    open();
    const qsizetype events = history().size();
    show().save();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(history().size(), events);

    show().editor()->setPlainText("Ana");
    sheet->choices()[2]->click();
    sheet->save();
    // The glossary comes first because save() sets it first, so the one undo below takes back only
    // the number style.
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), "Edit Names and Terms");
    EXPECT_EQ(stack.text(1), "Number Style");
    EXPECT_EQ(model->file().numbers, NumberStyle::words);
    stack.undo();
    EXPECT_EQ(model->file().numbers, std::nullopt);
    EXPECT_EQ(model->file().glossary, QList<QString>{"Ana"});

    // "As transcribed" over no style changes nothing.
    show().choices()[0]->click();
    sheet->save();
    // The index is what tells: a new step would replace the undone one, leaving the count at 2 but
    // moving the index to 2.
    EXPECT_EQ(stack.index(), 1);
}

TEST_F(NamesAndTermsSheetTest, CancelStoresNothing)
{
    open();
    show().editor()->setPlainText("Ana");
    sheet->choices()[1]->click();
    for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->text() == "Cancel")
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(model->file().glossary, std::nullopt);
    EXPECT_EQ(stack.count(), 0);
    // Also proves that the loop found a Cancel button and clicked it once.
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace velmora
