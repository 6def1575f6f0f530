// Correcting a turn in place on the real widgets: opening the editor, its
// keys and endings, the correction it makes and what a rebuild does to it.
#include "app/reader/testing/transcript_view_fixture.h"
#include "app/reader/turn_editor_view.h"
#include "app/study/study_model.h"

#include <QClipboard>
#include <QMenu>
#include <QTimer>

namespace velmora {
namespace {

using namespace testing_support;

// Drives the editor through real widget events and checks the outcome in three places: the
// coordinator's open turn, the transcript's stored words and the undo stack. The lookups run
// afresh on each call, because an ending or a rebuild can take the widget away.
class TurnEditorTest : public TranscriptViewTest {
protected:
    // The cast gives null while no editor is open, so the tests can check the pointer itself.
    TurnEditorView *editor() const { return qobject_cast<TurnEditorView *>(text().turnEditor()); }
    QString turnText(qint64 turn) const { return model->interview(id(100))->transcript->turn(turn)->text; }
    // Opens turn 2 by a double click on a word, and selects all its words.
    TurnEditorView &open2()
    {
        QTest::mouseDClick(text().viewport(), Qt::LeftButton, {}, pointIn(in(2, QStringLiteral("car"))));
        EXPECT_TRUE(editor());
        return *editor();
    }
    // Select-all comes first so that the typed words replace the whole turn instead of being
    // inserted at the caret.
    void retype(TurnEditorView &editor, const QString &words)
    {
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&editor, words);
    }
};

TEST_F(TurnEditorTest, OpensOverTheTurnAtAPosition)
{
    show();
    struct Case {
        const char *name;
        // A position counted from a turn's start; -1 is the line feed
        // before it.
        qint64 turn;
        qsizetype offset;
        qint64 opened;
        int caret;
    };
    const qsizetype length = QStringLiteral("I slept in the car, mostly.").size();
    // The words of turn 2 are 27 characters long, so its last caret place is 27. One position
    // before the start of turn 3 must open turn 2 with the caret at 27, while the start itself
    // must open turn 3 at 0.
    const Case cases[] = {
        {"inside the words", 2, 3, 2, 3},
        {"at the very end of the words", 2, length, 2, int(length)},
        {"the line feed after a turn opens it", 3, -1, 2, int(length)},
        {"the start of the next turn opens that one", 3, 0, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator().editTurn(coordinator().turnRanges().value(c.turn).start + c.offset);
        ASSERT_TRUE(editor());
        EXPECT_EQ(coordinator().editingTurn(), c.opened);
        EXPECT_EQ(editor()->rawText(), turnText(c.opened));
        EXPECT_EQ(editor()->textCursor().position(), c.caret);
        EXPECT_TRUE(editor()->hasFocus());
        // Each case has to close its editor, since a request made while one is open is ignored and
        // the next case would look at the old turn.
        QTest::keyClick(editor(), Qt::Key_Escape);
        EXPECT_FALSE(coordinator().editingTurn());
    }
    // The study's hook opens it at the caret; a second request is ignored.
    text().setSelectedRange({in(4, QStringLiteral("car")).start, in(4, QStringLiteral("car")).start});
    ASSERT_TRUE(model->editTurnAtCaret);
    model->editTurnAtCaret();
    EXPECT_EQ(coordinator().editingTurn(), 4);
    EXPECT_FALSE(model->selectedExcerpt()) << "opening clears the study's selection";
    // Had the second request replaced the editor, the guarded pointer would no longer match the
    // view's current one.
    QPointer<QWidget> first = text().turnEditor();
    coordinator().editTurn(0);
    EXPECT_EQ(text().turnEditor(), first.data());
    EXPECT_TRUE(editor()->accessibleName().startsWith(QStringLiteral("Editing P1's words at 4 minutes 5.")));
    // The interviewer's words are edited in italics.
    QTest::keyClick(editor(), Qt::Key_Escape);
    coordinator().editTurn(0);
    EXPECT_TRUE(editor()->font().italic());
}

// Each case types the same replacement and ends the edit in its own way, then compares both the
// stored words and the name of the undo step. An empty name means that no correction reached the
// stack.
TEST_F(TurnEditorTest, EndingsKeepOrPutBackTheWords)
{
    show();
    const QString original = turnText(2);
    struct Case {
        const char *name;
        std::function<void(TurnEditorView &)> end;
        QString after;
        QString undo;
    };
    const Case cases[] = {
        {"Return keeps", [](TurnEditorView &e) { QTest::keyClick(&e, Qt::Key_Return); }, QStringLiteral("I slept in a van."),
         QStringLiteral("Correct Transcript")},
        {"keypad Enter keeps", [](TurnEditorView &e) { QTest::keyClick(&e, Qt::Key_Enter, Qt::KeypadModifier); },
         QStringLiteral("I slept in a van."), QStringLiteral("Correct Transcript")},
        {"Escape puts back", [](TurnEditorView &e) { QTest::keyClick(&e, Qt::Key_Escape); }, original, QString()},
        {"a click in the transcript keeps",
         [this](TurnEditorView &) {
             QTest::mouseClick(text().viewport(), Qt::LeftButton, {}, pointIn(in(4, QStringLiteral("car"))));
             // The click only takes the focus away, which queues the ending; the words are stored
             // once the event loop has run.
             QCoreApplication::processEvents();
         },
         QStringLiteral("I slept in a van."), QStringLiteral("Correct Transcript")},
        {"Shift+Return asks for a new line, which keeps one turn later",
         [](TurnEditorView &e) {
             // The editor lets Shift+Return through to the text, where the new break queues an
             // ending. Cleaning turns that trailing break into a space and trims it, so the stored
             // words match those of a plain Return.
             QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
             EXPECT_FALSE(e.finished());
             QCoreApplication::processEvents();
         },
         QStringLiteral("I slept in a van."), QStringLiteral("Correct Transcript")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        TurnEditorView &e = open2();
        retype(e, QStringLiteral("I slept in a van."));
        c.end(e);
        EXPECT_FALSE(coordinator().editingTurn());
        EXPECT_EQ(turnText(2), c.after);
        EXPECT_EQ(undoText(), c.undo);
        // Puts the original words back for the next case. After Escape there is nothing to undo
        // and the loop does not run.
        while (stack.canUndo())
            stack.undo();
        QCoreApplication::processEvents();
        ASSERT_EQ(turnText(2), original);
    }

    // Blanks alone change nothing.
    stack.clear();
    // Three spaces are cleaned to an empty text, which ends the edit as a cancel even though
    // Return asked to keep it, so a turn can't be emptied this way.
    TurnEditorView &blank = open2();
    retype(blank, QStringLiteral("   "));
    QTest::keyClick(&blank, Qt::Key_Return);
    EXPECT_EQ(turnText(2), original);
    EXPECT_FALSE(stack.canUndo());
}

TEST_F(TurnEditorTest, APastedLineFeedKeepsTheWordsOneTurnLater)
{
    show();
    TurnEditorView &e = open2();
    QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("I slept\nin a van."));
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    // The text change is reported from inside the paste itself, so the edit must still be open
    // here and may end only when events are processed.
    EXPECT_FALSE(e.finished()) << "not yet";
    QCoreApplication::processEvents();
    EXPECT_EQ(turnText(2), QStringLiteral("I slept in a van."));
    EXPECT_EQ(undoText(), QStringLiteral("Correct Transcript"));
}

TEST_F(TurnEditorTest, ItsOwnContextMenuAndAnotherWindowEndNothing)
{
    show();
    TurnEditorView &e = open2();
    // The guarded pointer turns null if the editor is deleted, which lets the test notice an
    // unwanted ending without touching a dead widget.
    QPointer<TurnEditorView> editor(&e);
    // Closes the menu from a timer, so that no user has to dismiss it.
    QTimer::singleShot(50, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), e.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(e.viewport(), &menu);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->finished());
    EXPECT_EQ(coordinator().editingTurn(), 2);
    // Sending the event by hand fixes the exact focus reason, without needing a second window.
    // Events are processed before the check, because a wrongly queued ending would otherwise not
    // have shown yet.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(editor, &away);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->finished());
    EXPECT_FALSE(stack.canUndo());
}

TEST_F(TurnEditorTest, UndoStaysTheEditorsAndAStudyUndoIsNotRedone)
{
    show();
    // Ctrl+Z while typing undoes the typing, not the study.
    model->accept(id(1));
    // If Ctrl+Z reached the study, this index would drop by one. The three letters were typed in
    // one go, so a single undo inside the editor removes them all.
    const int index = stack.index();
    TurnEditorView &e = open2();
    QTest::keyClicks(&e, QStringLiteral("xyz"));
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stack.index(), index);
    EXPECT_EQ(e.rawText(), turnText(2));
    QTest::keyClick(&e, Qt::Key_Escape);

    // A correction, then Undo from the menu while the editor is open again:
    // the rebuild closes it and the correction stays undone.
    TurnEditorView &first = open2();
    retype(first, QStringLiteral("I slept in a van."));
    QTest::keyClick(&first, Qt::Key_Return);
    ASSERT_EQ(turnText(2), QStringLiteral("I slept in a van."));
    coordinator().editTurn(coordinator().turnRanges().value(2).start);
    ASSERT_EQ(coordinator().editingTurn(), 2);
    // These words are never committed. Were they kept when the undo's rebuild closes the editor, a
    // new correction would be pushed, and a push discards the steps waiting to be redone.
    QTest::keyClicks(editor(), QStringLiteral("Yes, "));
    stack.undo();
    QCoreApplication::processEvents();
    EXPECT_FALSE(coordinator().editingTurn());
    EXPECT_EQ(turnText(2), QStringLiteral("I slept in the car, mostly."));
    EXPECT_TRUE(stack.canRedo()) << "the undone correction can still be redone";

    // A rebuild for another text size keeps what was typed.
    TurnEditorView &third = open2();
    retype(third, QStringLiteral("I slept in a bus."));
    TextSize::shared().setScale(1.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(turnText(2), QStringLiteral("I slept in a bus."));
}

TEST_F(TurnEditorTest, PlaysAndReplaysWhileOpen)
{
    show();
    // Paused: opening moves to the turn's start.
    TurnEditorView &e = open2();
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 125);
    backend->at = 3;
    // With playback at 3 seconds, going back five would land at -2, so the seek is expected to
    // stop at 0. The replay also starts playback, which Alt+Space then pauses.
    playback->tick(3);
    QTest::keyClick(&e, Qt::Key_Left, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 0);
    EXPECT_TRUE(playback->isPlaying());
    QTest::keyClick(&e, Qt::Key_Space, Qt::AltModifier);
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(e.rawText(), turnText(2)) << "the keys typed nothing";
    QTest::keyClick(&e, Qt::Key_Escape);

    // Playing: opening leaves playback where it is.
    playback->toggle();
    // Counting the seeks catches even one that goes to the place where playback already is, which
    // comparing the last position would miss.
    const qsizetype seeks = backend->seeks.size();
    coordinator().editTurn(coordinator().turnRanges().value(4).start);
    EXPECT_EQ(backend->seeks.size(), seeks);
}

TEST(TurnEditorView, CleansLineBreaksAndEdgeBlanks)
{
    // The break becomes a space first, then the leading tab and space and the trailing space are
    // trimmed. The space that replaced the break stays, as it lies between words.
    EXPECT_EQ(TurnEditorView::cleaned(QStringLiteral("\t I slept\nin a van. ")), QStringLiteral("I slept in a van."));
    EXPECT_EQ(TurnEditorView::cleaned(QStringLiteral(" \t ")), QString());
    // A no-break space is a word's own and stays.
    EXPECT_EQ(TurnEditorView::cleaned(QStringLiteral("10\u00a0km")), QStringLiteral("10\u00a0km"));
}

} // namespace
} // namespace velmora
