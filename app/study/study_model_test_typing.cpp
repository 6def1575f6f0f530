#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// Types `text` one character at a time, as a field reports each keystroke.
void typeOut(StudyModel &model, const QString &start, const QString &text)
{
    QString typed = start;
    for (const QChar c : text) {
        typed += c;
        model.setQuestion(typed);
    }
}

} // namespace

TEST_F(StudyModelTest, TypingASentenceIsOneStepAndOneEntry)
{
    open();
    const QString before = model->file().question;
    typeOut(*model, QString(), QStringLiteral("Where do nurses rest between shifts?"));
    EXPECT_EQ(model->file().question, QStringLiteral("Where do nurses rest between shifts?"));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Question"));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().last().name, QStringLiteral("Edit Question"));

    stack.undo();
    EXPECT_EQ(model->file().question, before);
    stack.redo();
    EXPECT_EQ(model->file().question, QStringLiteral("Where do nurses rest between shifts?"));
}

TEST_F(StudyModelTest, TypingEndsWithFocusAnotherChangeOrAnUndo)
{
    const struct {
        const char *name;
        std::function<void(StudyModel &, QUndoStack &)> between;
        int steps;
    } cases[] = {
        {"nothing between", [](StudyModel &, QUndoStack &) {}, 1},
        {"the field lost focus", [](StudyModel &m, QUndoStack &) { m.endTyping(); }, 2},
        {"another change",
         [](StudyModel &m, QUndoStack &) {
             m.change(QStringLiteral("Rename Study"), std::nullopt, [](StudyFile &s) { s.name = QStringLiteral("N"); });
         },
         3},
        {"an undo and a redo",
         [](StudyModel &, QUndoStack &s) {
             s.undo();
             s.redo();
         },
         2},
        {"machine work", [](StudyModel &m, QUndoStack &) { m.setStatus(id(100), InterviewStatus::transcribing(0.5)); },
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        open();
        typeOut(*model, QString(), QStringLiteral("Why"));
        c.between(*model, stack);
        typeOut(*model, model->file().question, QStringLiteral(" now"));
        EXPECT_EQ(model->file().question, QStringLiteral("Why now"));
        EXPECT_EQ(stack.count(), c.steps);
        // Undoing the typing steps gives back the study's own question.
        while (stack.canUndo() && stack.undoText() == QStringLiteral("Edit Question"))
            stack.undo();
        EXPECT_NE(model->file().question, QStringLiteral("Why now"));
    }
}

TEST_F(StudyModelTest, TypingThatPutsTheTextBackLeavesNoStep)
{
    open();
    const QString before = model->file().question;
    model->setQuestion(before + QStringLiteral("?"));
    model->setQuestion(before);
    EXPECT_EQ(model->file().question, before);
    EXPECT_EQ(stack.count(), 0);
}
