/*
 * Tests the editable line against a plain string and a log of writes, so that both the value and
 * the number of writes can be checked. A host window puts the line beside a second control that
 * can take the focus. The tests send clicks and keys and then look at which face shows, covering
 * an empty line, the start and end of an edit, and a refresh from a changed value.
 */
#include "app/report/editable_line.h"

#include "app/design/color.h"
#include "app/window/growing_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A line bound to a recording value, beside another control to take focus.
struct Host {
    Host(const QString &start) : value(start)
    {
        auto *column = new QVBoxLayout(&window);
        line = new EditableLine({[this] { return value; },
                                 [this](const QString &text) {
                                     value = text;
                                     writes << text;
                                 }},
                                "A title", QFont(), Color::ink);
        other = new QLineEdit;
        column->addWidget(line);
        column->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        // Focus starts on the other control, so the line begins idle and a test has to give it
        // focus itself.
        other->setFocus();
    }
    bool showsField() const { return line->field()->isVisible(); }

    QWidget window;
    QString value;
    QStringList writes;
    // Adding both widgets to the column makes the window their parent, so it deletes them and
    // these pointers own nothing.
    EditableLine *line;
    QLineEdit *other;
};

TEST(EditableLine, EmptyLineIsAlwaysItsField)
{
    Host host("");
    EXPECT_TRUE(host.showsField());
    EXPECT_FALSE(host.line->editing());
    EXPECT_EQ(host.line->field()->placeholderText(), "A title");
    QTest::mouseClick(host.line->field()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(host.line->editing()) << "one click into it starts editing";
    // Four keystrokes give four writes, each holding the whole text so far.
    QTest::keyClicks(host.line->field(), " ab ");
    EXPECT_EQ(host.writes, (QStringList{" ", " a", " ab", " ab "})) << "every keystroke, untrimmed";
    QTest::keyClick(host.line->field(), Qt::Key_Return);
    EXPECT_FALSE(host.line->editing());
    EXPECT_FALSE(host.showsField());
    EXPECT_EQ(host.line->reading()->text(), " ab ");
}

TEST(EditableLine, DoubleClickEditsAndReturnOrFocusEnds)
{
    Host host("Findings");
    EXPECT_FALSE(host.showsField());
    EXPECT_EQ(host.line->reading()->toolTip(), "Double-click to edit");
    QTest::mouseClick(host.line->reading(), Qt::LeftButton);
    EXPECT_FALSE(host.line->editing()) << "a single click does nothing";
    QTest::mouseDClick(host.line->reading(), Qt::LeftButton);
    EXPECT_TRUE(host.line->editing());
    EXPECT_TRUE(host.line->field()->hasFocus()) << "the caret is in the field at once";

    // Deleting everything writes the empty text and the field stays.
    host.line->field()->selectAll();
    // Backspace over the selection is one change, so it makes the single write counted below.
    QTest::keyClick(host.line->field(), Qt::Key_Backspace);
    EXPECT_EQ(host.value, "");
    QTest::keyClick(host.line->field(), Qt::Key_Return);
    EXPECT_FALSE(host.line->editing());
    EXPECT_TRUE(host.showsField()) << "the placeholder shows";
    EXPECT_TRUE(host.writes.size() == 1);

    // Return left the focus in the field, since an empty line keeps it showing. The first letter
    // therefore starts the edit through textChanged, with no FocusIn.
    QTest::keyClicks(host.line->field(), "New");
    EXPECT_TRUE(host.line->editing()) << "typing edits again";
    host.other->setFocus();
    EXPECT_FALSE(host.line->editing());
    EXPECT_FALSE(host.showsField());
    EXPECT_EQ(host.line->reading()->text(), "New");
    QTest::keyClick(host.line, Qt::Key_Escape);
    EXPECT_EQ(host.value, "New") << "Escape restores nothing";
}

TEST(EditableLine, RefreshKeepsTheCursorOfAnEqualText)
{
    Host host("abc");
    QTest::mouseDClick(host.line->reading(), Qt::LeftButton);
    QTextCursor cursor = host.line->field()->textCursor();
    // Position 1 lies inside "abc", away from the end at 3 where the double click put the cursor,
    // so a cursor that was moved would show.
    cursor.setPosition(1);
    host.line->field()->setTextCursor(cursor);
    host.line->refresh();
    EXPECT_EQ(host.line->field()->textCursor().position(), 1);
    // The value changes behind the line's back here, so the field has to take the new text while
    // the log stays empty.
    host.value = "undone";
    host.line->refresh();
    EXPECT_EQ(host.line->field()->text(), "undone");
    EXPECT_EQ(host.writes, QStringList{}) << "a refresh writes nothing back";
}

} // namespace
} // namespace velmora
