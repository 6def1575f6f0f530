#include "app/shell/study_commands.h"

#include "app/design/text_size.h"
#include "app/shell/study_window.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QUndoGroup>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using CommandsTest = DelegateTest;

TEST_F(CommandsTest, OnlyTheTextSizeItemsAreEverDisabled)
{
    StudyCommands &commands = make().commands();
    const struct {
        const char *name;
        double scale;
        bool bigger, smaller, actual;
    } cases[] = {
        {"actual size", 1, true, true, false},
        {"largest step", 2, false, true, true},
        {"beyond the steps", 3, false, true, true},
        {"smallest step", 0.875, true, false, true},
        {"between steps", 1.3, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextSize::shared().setScale(c.scale);
        EXPECT_EQ(commands.action("Make Text Bigger")->isEnabled(), c.bigger);
        EXPECT_EQ(commands.action("Make Text Smaller")->isEnabled(), c.smaller);
        EXPECT_EQ(commands.action("Actual Size")->isEnabled(), c.actual);
        for (QAction *action : commands.actions()) {
            if (action->objectName().startsWith("Make Text") || action->objectName() == "Actual Size"
                || action == commands.undoGroup()->findChild<QAction *>() || action->text().startsWith("Undo")
                || action->text().startsWith("Redo"))
                continue;
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
    }
    TextSize::shared().setScale(1.75);
    commands.action("Make Text Bigger")->trigger();
    EXPECT_EQ(TextSize::shared().scale(), 2);
    EXPECT_FALSE(commands.action("Make Text Bigger")->isEnabled());
    TextSize::shared().setScale(1.3);
    commands.action("Make Text Smaller")->trigger();
    EXPECT_EQ(TextSize::shared().scale(), 1.25);
    TextSize::shared().setScale(1);
}

TEST_F(CommandsTest, KeysAreDistinctAndShownInTheirNativeText)
{
    StudyCommands &commands = make().commands();
    EXPECT_EQ(commands.action("Welcome to Velmora")->shortcut().toString(QKeySequence::NativeText), "Ctrl+Shift+0");
    EXPECT_EQ(commands.action("Actual Size")->shortcut().toString(QKeySequence::NativeText), "Ctrl+0");
    QSet<QKeySequence> seen;
    for (QAction *action : commands.actions()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(seen.contains(key)) << key.toString().toStdString();
            seen.insert(key);
        }
    }
    const QStringList places = {"Inbox", "Sessions", "Codebook", "Report"};
    for (int i = 0; i < places.size(); ++i)
        EXPECT_EQ(commands.action(places[i])->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
}

TEST_F(CommandsTest, StudyItemsDoNothingWithoutAStudyAndActOnTheKeyStudy)
{
    AppDelegate &d = make();
    StudyCommands &commands = d.commands();
    for (const char *title : {"Export…", "Journal…", "Find in Study…", "Inbox", "Do or Ask Anything",
                              "Move Passage End Later", "Correct This Turn", "Add Passage to Finding"})
        commands.action(title)->trigger();
    EXPECT_TRUE(d.studies().isEmpty());

    const StudyFile file = study("One", 1);
    d.open(file);
    StudyModel *model = modelOf(file.id);
    commands.action("Journal…")->trigger();
    EXPECT_EQ(model->sheet(), StudySheet::plain(StudySheet::Kind::journal));
    commands.action("Export…")->trigger();
    EXPECT_EQ(model->sheet(), StudySheet::plain(StudySheet::Kind::exportStudy));
    commands.action("Codebook")->trigger();
    EXPECT_EQ(model->place(), Place::codebook);

    model->setPaletteQuery("kept");
    commands.action("Do or Ask Anything")->trigger();
    EXPECT_TRUE(model->showPalette());
    commands.action("Do or Ask Anything")->trigger();
    EXPECT_FALSE(model->showPalette());
    EXPECT_EQ(model->paletteQuery(), "kept");

    int corrected = 0;
    model->editTurnAtCaret = [&] { ++corrected; };
    commands.action("Correct This Turn")->trigger();
    EXPECT_EQ(corrected, 1);
    const int events = model->file().history ? int(model->file().history->size()) : 0;
    commands.action("Move Passage Start Earlier")->trigger();
    EXPECT_EQ(model->file().history ? int(model->file().history->size()) : 0, events);
}

TEST_F(CommandsTest, ControlKTogglesThePaletteEvenInATextField)
{
    AppDelegate &d = make();
    const StudyFile file = study("One", 1);
    d.open(file);
    StudyWindow *window = d.studies().first().window;
    auto *field = new QLineEdit("some text");
    window->setCentralWidget(field);
    window->activateWindow();
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(modelOf(file.id)->showPalette());
    EXPECT_EQ(field->text(), "some text");
}

TEST_F(CommandsTest, EveryWindowShowsTheSameActionsAndUndoFollowsTheKeyWindow)
{
    AppDelegate &d = make();
    const StudyFile file = study("One", 1);
    d.open(file);
    d.showWelcome();
    const QList<QMenuBar *> bars = {d.studies().first().window->menuBar(), d.welcomeWindow()->menuBar()};
    for (QMenuBar *bar : bars) {
        QStringList titles;
        for (QAction *menu : bar->actions())
            titles << menu->text();
        EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Go", "&Help"}));
    }
    for (int m = 0; m < 5; ++m) {
        QList<QAction *> shown[2];
        for (int b = 0; b < 2; ++b) {
            for (QAction *item : bars[b]->actions()[m]->menu()->actions()) {
                if (!item->isSeparator())
                    shown[b].append(item);
            }
        }
        EXPECT_FALSE(shown[0].isEmpty());
        EXPECT_EQ(shown[0], shown[1]);
    }
    EXPECT_TRUE(d.commands().undoGroup()->stacks().contains(d.studies().first().window->undoStack()));
}

TEST(StudyCommands, UpdatePageCarriesTheVersion)
{
    EXPECT_EQ(StudyCommands::updateURL("https://example.org", "1.2.0").toString(), "https://example.org/update?v=1.2.0");
    EXPECT_EQ(StudyCommands::updateURL("https://example.org", "").toString(), "https://example.org/update?v=");
}

TEST_F(CommandsTest, EditingCommandsReachOnlyTextFields)
{
    StudyCommands &commands = make().commands();
    QWidget window;
    auto *field = new QLineEdit(QStringLiteral("all of it"), &window);
    auto *area = new QScrollArea(&window);
    area->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            warnings << text;
    });
    area->setFocus();
    ASSERT_TRUE(area->hasFocus());
    commands.action("Select All")->trigger();
    commands.action("Copy")->trigger();
    field->setFocus();
    commands.action("Select All")->trigger();
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(field->selectedText(), "all of it");
}

} // namespace
