#include "app/window/theme_sheet.h"

#include "app/report/cited_chips.h"
#include "app/window/growing_text_field.h"
#include "app/window/testing/sheet_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class ThemeSheetTest : public SheetTest {
protected:
    ThemeSheet *newTheme(std::optional<QUuid> excerpt = std::nullopt)
    {
        return present<ThemeSheet>(StudySheet::newTheme(excerpt));
    }
    QStringList undoNames() const
    {
        QStringList names;
        for (int i = 0; i < stack.count(); ++i)
            names << stack.text(i);
        return names;
    }
    QStringList whats() const
    {
        QStringList out;
        for (const StudyEvent &event : history())
            out << event.what;
        return out;
    }
};

TEST_F(ThemeSheetTest, NewThemeFromTypedNameAndDefinition)
{
    struct Case {
        const char *name;
        QString typedName;
        QString typedDefinition;
        bool enabled;
        std::optional<std::pair<QString, QString>> made;
    };
    const Case cases[] = {
        {"trimmed name and definition", "  Rest \t", "Where sleep happens", true, std::pair{"Rest", "Where sleep happens"}},
        {"empty definition is fine", "Rest", "", true, std::pair{"Rest", ""}},
        {"only spaces", "   \t ", "Anything", false, std::nullopt},
        {"a name another theme has", "Access", "Again", true, std::pair{"Access", "Again"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        ThemeSheet *sheet = newTheme();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->primaryButton()->text(), "Create");
        EXPECT_FALSE(sheet->quoteBox()->isVisible());
        EXPECT_FALSE(sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->nameField(), c.typedName);
        QTest::keyClicks(sheet->definitionField(), c.typedDefinition);
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), c.enabled);
        press(sheet->nameField(), Qt::Key_Return);
        const QList<Theme> &themes = model->file().codebook.themes;
        if (!c.made) {
            EXPECT_FALSE(closed()) << "Return with a blank name does nothing";
            EXPECT_EQ(themes.size(), 2);
            EXPECT_EQ(stack.count(), 0);
            continue;
        }
        EXPECT_TRUE(closed());
        ASSERT_EQ(themes.size(), 3);
        EXPECT_EQ(themes[2].name, c.made->first);
        EXPECT_EQ(themes[2].definition, c.made->second);
        EXPECT_NE(themes[2].id, themes[0].id);
        EXPECT_EQ(model->file().codebook.version, 4);
        EXPECT_EQ(undoNames(), QStringList{"New Theme"});
    }
}

TEST_F(ThemeSheetTest, DefinitionLinesBreakWithShiftReturnAndTrailingBreaksGo)
{
    ThemeSheet *sheet = newTheme();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->nameField(), "Rest");
    QTest::keyClicks(sheet->definitionField(), "Where");
    press(sheet->definitionField(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(sheet->definitionField(), "sleep");
    press(sheet->definitionField(), Qt::Key_Return, Qt::AltModifier);
    press(sheet->definitionField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sheet->definitionField()->text(), "Where\nsleep\n\n");
    EXPECT_FALSE(closed());
    // A plain Return presses "Create".
    press(sheet->definitionField(), Qt::Key_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(model->file().codebook.themes.last().definition, "Where\nsleep");
}

TEST_F(ThemeSheetTest, NewThemeFilesThePassageItWasOpenedFor)
{
    const PendingSelection pending{id(100), 2, "slept in the car, mostly", 2, 4};
    struct Case {
        const char *name;
        std::optional<QUuid> excerpt;
        bool withPending;
        QString button;
        std::optional<QString> quote;
        QStringList undo;
    };
    const Case cases[] = {
        {"a suggested passage", id(1), false, "Create and File", "“slept in the car”", {"New Theme", "File under Rest"}},
        {"the pending selection", std::nullopt, true, "Create and File", "“slept in the car, mostly”",
         {"New Theme", "File under Rest"}},
        // A passage that is gone counts as absent: the words shown are the
        // ones filed.
        {"a passage gone, a selection waiting", id(99), true, "Create and File", "“slept in the car, mostly”",
         {"New Theme", "File under Rest"}},
        {"a passage gone, nothing waiting", id(99), false, "Create", std::nullopt, {"New Theme"}},
        {"nothing to file", std::nullopt, false, "Create", std::nullopt, {"New Theme"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        model->setPendingSelection(c.withPending ? std::optional(pending) : std::nullopt);
        ThemeSheet *sheet = newTheme(c.excerpt);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->primaryButton()->text(), c.button);
        EXPECT_EQ(sheet->quoteBox()->isVisible(), c.quote.has_value());
        if (c.quote) {
            EXPECT_EQ(sheet->quoteLabel()->text(), *c.quote);
        }
        QTest::keyClicks(sheet->nameField(), "Rest");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        EXPECT_TRUE(closed());
        EXPECT_EQ(undoNames(), c.undo);
        const Theme made = model->file().codebook.themes.last();
        EXPECT_EQ(made.name, "Rest");
        if (c.excerpt == id(1)) {
            const Excerpt filed = model->locate(id(1))->excerpt;
            EXPECT_EQ(filed.themeID, made.id);
            EXPECT_EQ(filed.state, ExcerptState::kept);
            EXPECT_TRUE(filed.confirmed);
        }
        if (c.withPending) {
            EXPECT_EQ(model->pendingSelection(), std::nullopt);
            ASSERT_TRUE(model->selectedExcerpt());
            const Excerpt filed = model->locate(*model->selectedExcerpt())->excerpt;
            EXPECT_EQ(filed.turn, 2);
            EXPECT_EQ(filed.endTurn, 4);
            EXPECT_EQ(filed.at, 2);
            EXPECT_EQ(filed.quote, pending.quote);
            EXPECT_EQ(filed.code, "Rest");
            EXPECT_EQ(filed.state, ExcerptState::kept);
            EXPECT_TRUE(filed.confirmed);
            EXPECT_EQ(filed.themeID, made.id);
            EXPECT_EQ(filed.codebookVersion, 4);
            EXPECT_EQ(whats(), (QStringList{"themeAdded", "keptByHand"}));
            // Each change is its own undo step.
            stack.undo();
            EXPECT_FALSE(model->locate(filed.id));
            EXPECT_EQ(model->file().codebook.themes.size(), 3);
            stack.undo();
            EXPECT_EQ(model->file().codebook.themes.size(), 2);
        }
    }
}

TEST_F(ThemeSheetTest, TheButtonAndQuoteFollowThePendingSelection)
{
    ThemeSheet *sheet = newTheme();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->primaryButton()->text(), "Create");
    model->setPendingSelection(PendingSelection{id(200), 4, "mostly", 20, std::nullopt});
    EXPECT_EQ(sheet->primaryButton()->text(), "Create and File");
    EXPECT_EQ(sheet->quoteLabel()->text(), "“mostly”");
    EXPECT_TRUE(sheet->quoteBox()->isVisible());
    // Markup in the words stays words.
    model->setPendingSelection(PendingSelection{id(200), 4, "<b>bold</b> & co", 0, std::nullopt});
    EXPECT_EQ(sheet->quoteLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ThemeSheetTest, RenameRecordsOnlyWhatChanged)
{
    struct Case {
        const char *name;
        QString setName;
        QString setDefinition;
        QString setMemo;
        QStringList undo;
    };
    // Access: definition "Getting care", a memo "Keep an eye" citing 1 and 3.
    const Case cases[] = {
        {"nothing edited", "Access", "Getting care", "Keep an eye", {}},
        {"spaces added around the name", "  Access  ", "Getting care\n", "Keep an eye", {}},
        {"memo only", "Access", "Getting care", "Keep an eye on it", {"Edit Theme Memo"}},
        {"name and memo", "Reaching care", "Getting care", "", {"Rename Theme", "Edit Theme Memo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        study.codebook.themes[0].memo = Memo{id(50), Date{700000100}, std::nullopt, "Keep an eye", QList<QUuid>{id(1), id(3)}};
        reopen(study);
        model->setPendingSelection(PendingSelection{id(100), 2, "slept", 2, std::nullopt});
        auto *sheet = present<ThemeSheet>(StudySheet::renameTheme("T-ACCESS"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->quoteBox(), nullptr) << "no quote box when renaming";
        EXPECT_EQ(sheet->primaryButton()->text(), "Rename");
        EXPECT_EQ(sheet->nameField()->text(), "Access");
        EXPECT_EQ(sheet->definitionField()->text(), "Getting care");
        EXPECT_EQ(sheet->memoField()->text(), "Keep an eye");
        EXPECT_EQ(sheet->chips()->citationButtons().size(), 2);
        EXPECT_TRUE(sheet->chips()->removeButtons().isEmpty());
        sheet->nameField()->setText(c.setName);
        sheet->definitionField()->setText(c.setDefinition);
        sheet->memoField()->setText(c.setMemo);
        press(sheet->nameField(), Qt::Key_Return);
        EXPECT_TRUE(closed());
        EXPECT_EQ(undoNames(), c.undo);
        EXPECT_EQ(history().size(), c.undo.size());
        const Theme theme = *model->file().codebook.theme("T-ACCESS");
        EXPECT_EQ(theme.name, c.setName.trimmed());
        if (c.undo.contains("Edit Theme Memo")) {
            const std::optional<Memo> memo = theme.memo;
            if (c.setMemo.isEmpty()) {
                ASSERT_TRUE(memo) << "the citations keep the memo";
                EXPECT_EQ(memo->text, "");
            } else {
                ASSERT_TRUE(memo);
                EXPECT_EQ(memo->text, c.setMemo);
            }
            EXPECT_EQ(memo->citations, (QList<QUuid>{id(1), id(3)}));
        }
    }
}

TEST_F(ThemeSheetTest, RenamingAThemeThatIsGoneChangesNothing)
{
    auto *sheet = present<ThemeSheet>(StudySheet::renameTheme("T-GONE"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), "");
    QTest::keyClicks(sheet->nameField(), "New");
    QTest::keyClicks(sheet->memoField(), "A thought");
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(model->file().codebook.themes.size(), 2);
}

TEST_F(ThemeSheetTest, EscapeAndCancelChangeNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        ThemeSheet *sheet = newTheme();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->nameField(), "Rest");
        if (escape) {
            press(sheet->nameField(), Qt::Key_Escape);
        } else {
            for (QPushButton *button : sheet->findChildren<QPushButton *>())
                if (button->text() == "Cancel")
                    QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(closed());
        EXPECT_EQ(stack.count(), 0);
    }
}

} // namespace
} // namespace velmora
