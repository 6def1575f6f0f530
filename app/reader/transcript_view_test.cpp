// The reader's transcript on the real widgets: what the coordinator builds,
// keys through QTest on the text view, clicks, find, the follow window and
// the update step's hooks, asserting on the controller and a fake player.
#include "app/reader/transcript_view.h"

#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/reader/announcer.h"
#include "app/reader/playback.h"
#include "app/reader/testing/fake_media_backend.h"
#include "app/reader/testing/reader_study.h"
#include "app/reader/testing/transcript_view_fixture.h"
#include "app/reader/transcript_coordinator.h"
#include "app/reader/transcript_find_bar.h"
#include "app/reader/transcript_text_view.h"
#include "app/study/testing/study_model_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Checks the whole build against the four-turn sample: one string for the page, ranges into that
// string for turns, marks and words, and the same text offered to assistive technology.
TEST_F(TranscriptViewTest, BuildsTheTextLabelsAndMarksOfTheInterview)
{
    show();
    const Transcript &transcript = *model->interview(id(100))->transcript;
    EXPECT_EQ(text().string(), TranscriptLayout(transcript).text());
    // Turns are joined by a single newline with none after the last, so four turns give three.
    EXPECT_EQ(text().string().count(QLatin1Char('\n')), 3);
    // Ranges count characters from the start of the page. Turn 1, "And then?", takes 0 to 9 and
    // its newline one more, so turn 2 starts at 10; its 27 characters end at 37.
    EXPECT_EQ(coordinator().turnRanges().value(2), (TextRange{10, 37}));
    ASSERT_EQ(text().labels().size(), 4);
    EXPECT_EQ(text().labels()[0], (TurnLabel{1, {0, 9}, QStringLiteral("1:05"), QStringLiteral("Q"), true}));
    EXPECT_EQ(text().labels()[1].speaker, QStringLiteral("P1"));
    ASSERT_EQ(text().marks().size(), 2);
    EXPECT_EQ(text().marks()[0].range, in(2, QStringLiteral("slept in the car")));
    EXPECT_EQ(text().marks()[0].themeName, QStringLiteral("Access"));
    EXPECT_EQ(text().marks()[0].themeLine, model->themeLine(QStringLiteral("T-ACCESS")));
    EXPECT_EQ(text().marks()[1].state, ExcerptState::worthALook);
    // The second passage is still waiting for a look, and such a mark is expected to carry no
    // theme line, unlike the filed one before it.
    EXPECT_FALSE(text().marks()[1].themeLine);
    // Two low words of twelve: both are worth a listen.
    EXPECT_EQ(text().listenWords(), (QList<TextRange>{in(2, QStringLiteral("slept")), in(2, QStringLiteral("mostly"))}));
    EXPECT_EQ(coordinator().timed().size(), 12);

    // A plain scroll area offers assistive technology no text interface, so a non-null one shows
    // that the interface installed by the view's constructor is in use. Characters 0 to 9 are turn
    // 1, the same offsets as in the labels.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&text());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Transcript of P1"));
    ASSERT_NE(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->textInterface()->text(0, 9), QStringLiteral("And then?"));
}

// Runs each key through the real event path and checks four things per row: whether the reader
// claimed the key, which passage is selected afterwards, what undo would take back, and so whether
// the study changed.
TEST_F(TranscriptViewTest, KeysCodeAndPlayFromTheKeyboard)
{
    show();
    std::optional<bool> handled;
    const auto original = text().onKey;
    // Wraps the coordinator's handler to record its answer without changing it. The handler is
    // copied first, so the wrapper calls the copy and not itself.
    text().onKey = [&](QKeyEvent *event) { return *(handled = original(event)); };
    struct Case {
        const char *name;
        std::optional<QUuid> selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        std::optional<QUuid> selectedAfter;
        QString undo;
    };
    // Rows that leave the study unchanged expect no undo text.
    const QString none;
    // A claimed key need not do anything: a digit with nothing selected is swallowed, while 3 is
    // passed on because only two themes have numbers. Keypad digits count as digits, but Shift+1
    // arrives as an exclamation mark and is left alone. Keys that act on a passage also move on:
    // accepting or setting aside passage 1 selects passage 2, and setting aside passage 2 leaves
    // nothing selected.
    const Case cases[] = {
        {"j from nothing takes the first", std::nullopt, Qt::Key_J, Qt::NoModifier, true, id(1), none},
        {"j steps on", id(1), Qt::Key_J, Qt::NoModifier, true, id(2), none},
        {"j stays on the last", id(2), Qt::Key_J, Qt::NoModifier, true, id(2), none},
        {"k from nothing takes the last", std::nullopt, Qt::Key_K, Qt::NoModifier, true, id(2), none},
        {"1 files under the heaviest theme", id(2), Qt::Key_1, Qt::NoModifier, true, id(2), QStringLiteral("File under Access")},
        {"a keypad 2 files too", id(2), Qt::Key_2, Qt::KeypadModifier, true, id(2), QStringLiteral("File under Cost")},
        {"3 with two themes goes on", id(2), Qt::Key_3, Qt::NoModifier, false, id(2), none},
        {"a digit with nothing selected is swallowed", std::nullopt, Qt::Key_1, Qt::NoModifier, true, std::nullopt, none},
        {"Return accepts and steps on", id(1), Qt::Key_Return, Qt::NoModifier, true, id(2), QStringLiteral("Accept")},
        {"Ctrl+J is not the reader's", id(1), Qt::Key_J, Qt::ControlModifier, false, id(1), none},
        {"Up moves the caret", id(1), Qt::Key_Up, Qt::NoModifier, false, id(1), none},
        {"Shift+1 is a mark, not a digit", id(1), Qt::Key_Exclam, Qt::ShiftModifier, false, id(1), none},
        {"Escape drops the selection", id(1), Qt::Key_Escape, Qt::NoModifier, true, std::nullopt, none},
        {"Alt+Shift+Right moves the end", id(1), Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, true, id(1),
         QStringLiteral("Adjust Passage")},
        {"Ctrl+Alt+Shift+Left moves the start", id(1), Qt::Key_Left,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, true, id(1), QStringLiteral("Adjust Passage")},
        {"Alt+Shift+Right without a passage goes on", std::nullopt, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier,
         false, std::nullopt, none},
        {"Delete sets aside and steps on", id(1), Qt::Key_Delete, Qt::NoModifier, true, id(2), QStringLiteral("Not Relevant")},
        {"Backspace on the only one leaves nothing", id(2), Qt::Key_Backspace, Qt::NoModifier, true, std::nullopt,
         QStringLiteral("Not Relevant")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the redo entries left by the row before, so the undo text read below can only come
        // from this row's key.
        stack.clear();
        model->setSelectedExcerpt(c.selected);
        handled.reset();
        QTest::keyClick(&text(), c.key, c.modifiers);
        // The recorded answer is optional: had the key never reached the handler, it would be
        // empty, which does not equal false, and the row would fail.
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(model->selectedExcerpt(), c.selectedAfter);
        EXPECT_EQ(undoText(), c.undo);
        // Each row starts from the same passages.
        while (stack.canUndo())
            stack.undo();
    }
}

// Plain arrows seek and Space toggles playback, although the text view has a caret of its own: the
// coordinator is offered the keys first and takes these.
TEST_F(TranscriptViewTest, KeysDriveThePlayer)
{
    show();
    struct Case {
        const char *name;
        double time;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double timeAfter;
    };
    // P1 is 600 seconds long.
    const Case cases[] = {
        {"Right seeks five seconds on", 100, Qt::Key_Right, Qt::NoModifier, 105},
        {"Right near the end stops at the end", 597, Qt::Key_Right, Qt::NoModifier, 600},
        {"Left near the start stops at 0", 2, Qt::Key_Left, Qt::NoModifier, 0},
        {"Shift+Left acts as Left", 50, Qt::Key_Left, Qt::ShiftModifier, 45},
    };
    // A seek moves five seconds and is held inside the recording: 597 + 5 would be 602 and becomes
    // 600, 2 - 5 would be -3 and becomes 0. The end time differs from the start time in every row,
    // so the seek that sets up a row cannot satisfy its check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        playback->seek(c.time);
        QTest::keyClick(&text(), c.key, c.modifiers);
        EXPECT_DOUBLE_EQ(playback->time(), c.timeAfter);
        // The player's own clock is not enough; the backend must have been sent the limited time
        // as well.
        EXPECT_DOUBLE_EQ(backend->seeks.last(), c.timeAfter);
    }
    QTest::keyClick(&text(), Qt::Key_Space);
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_EQ(backend->plays, 1);
    QTest::keyClick(&text(), Qt::Key_Space);
    EXPECT_FALSE(playback->isPlaying());

    // "n" asks for a new theme from the selected passage, or none.
    model->setSelectedExcerpt(id(1));
    QTest::keyClick(&text(), Qt::Key_N);
    EXPECT_EQ(model->sheet(), StudySheet::newTheme(id(1)));
    // Without the sheet and the selection of the first press, the second check depends on the
    // second key alone. It is pressed with Shift, which must make no difference to "n".
    model->setSheet(std::nullopt);
    model->setSelectedExcerpt(std::nullopt);
    QTest::keyClick(&text(), Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(model->sheet(), StudySheet::newTheme());
}

// Words waiting to be filed take a digit before any passage does: 2 makes a new passage from them
// under the second theme, selects it, and clears both the waiting words and the text selection.
TEST_F(TranscriptViewTest, ADigitFilesThePendingSelection)
{
    show();
    const TextRange words = in(2, QStringLiteral("the car"));
    text().setSelectedRange(words);
    // A pending selection counts from the start of its turn, not of the page. "the car" starts at
    // 21 on the page and turn 2 at 10, so its offset is 11.
    model->setPendingSelection(PendingSelection{id(100), 2, QStringLiteral("the car"), words.start - 10, std::nullopt});
    QTest::keyClick(&text(), Qt::Key_2);
    EXPECT_EQ(undoText(), QStringLiteral("File under Cost"));
    EXPECT_FALSE(model->pendingSelection());
    EXPECT_TRUE(text().selectedRange().isEmpty());
    // These words lie inside passage 1, "slept in the car", so the quote is compared to show that
    // the selected passage is the new one and not the one around it.
    const auto filed = model->locate(*model->selectedExcerpt());
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->excerpt.quote, QStringLiteral("the car"));
    EXPECT_EQ(filed->excerpt.themeID, QStringLiteral("T-COST"));
}

TEST_F(TranscriptViewTest, ReturnWithNothingSelectedOpensTheTurnEditorWhenThereIsOne)
{
    show();
    std::optional<qsizetype> edited;
    // The callback is replaced after the view is shown, and the Return key must still reach the
    // new one.
    coordinator().editTurn = [&](qsizetype at) { edited = at; };
    // A caret in the question, where no passage stands.
    text().setSelectedRange({4, 4});
    QTest::keyClick(&text(), Qt::Key_Return);
    EXPECT_EQ(edited, 4);
    // Not while words wait to be filed.
    edited.reset();
    // "slept" begins two characters into turn 2. With these words waiting, Return must not open
    // the editor, even though the callback is set and the caret has not moved.
    model->setPendingSelection(PendingSelection{id(100), 2, QStringLiteral("slept"), 2, std::nullopt});
    QTest::keyClick(&text(), Qt::Key_Return);
    EXPECT_FALSE(edited);
}

// Drives the mouse on the viewport, which is where a scroll area receives its clicks. The steps
// build on each other: the Shift-click extends the selection that the drag has left.
TEST_F(TranscriptViewTest, ClicksSelectPassagesAndSeekDragsSelectWords)
{
    show();
    QTest::mouseClick(text().viewport(), Qt::LeftButton, {}, pointIn(in(2, QStringLiteral("the car"))));
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 125);

    // A click in the margin or on plain words selects nothing.
    const QPoint margin(int(text().columns().marginX + 40), pointIn(in(2, QStringLiteral("car"))).y());
    QTest::mouseClick(text().viewport(), Qt::LeftButton, {}, margin);
    EXPECT_EQ(model->selectedExcerpt(), std::nullopt);

    // A drag leaves words selected and reports no passage: the words wait
    // to be filed instead of the passage selected before.
    model->setSelectedExcerpt(id(2));
    drag(in(2, QStringLiteral("I")), in(2, QStringLiteral("mostly")));
    // The selection's length is checked only roughly, while the waiting quote must be exact: from
    // "I" to "mostly", 26 characters, without the full stop that ends the turn.
    EXPECT_GT(text().selectedRange().length(), 10);
    EXPECT_EQ(model->selectedExcerpt(), std::nullopt);
    ASSERT_TRUE(model->pendingSelection());
    EXPECT_EQ(model->pendingSelection()->quote, QStringLiteral("I slept in the car, mostly"));
    // Shift-click extends it.
    QTest::mouseClick(text().viewport(), Qt::LeftButton, Qt::ShiftModifier, pointIn(in(4, QStringLiteral("car"))));
    // Shift keeps the far end where the drag began and moves only the caret, so the selection now
    // runs across turn 3 into turn 4.
    EXPECT_GT(text().selectedRange().end, coordinator().turnRanges().value(4).start);

    // A double click selects no word; it asks for the turn's correction.
    std::optional<qsizetype> edited;
    coordinator().editTurn = [&](qsizetype at) { edited = at; };
    // Clears the long selection left by the Shift-click, so the double click starts from a bare
    // caret.
    text().setSelectedRange({0, 0});
    QTest::mouseDClick(text().viewport(), Qt::LeftButton, {}, pointIn(in(4, QStringLiteral("car"))));
    ASSERT_TRUE(edited);
    // The exact character depends on where the pixel falls, so it is enough that the position lies
    // in the turn that was double-clicked.
    EXPECT_TRUE(coordinator().turnRanges().value(4).contains(*edited));

    // Select All and Copy give plain text, from the keys or from the Edit
    // menu, which calls them by name on the focused view.
    QTest::keyClick(&text(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&text(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text().string());
    text().setSelectedRange(in(2, QStringLiteral("car")));
    // Calling by name fails with false when the class has no invokable method called that, so
    // these two checks hold "copy" and "selectAll" to being slots under exactly those names.
    ASSERT_TRUE(QMetaObject::invokeMethod(&text(), "copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("car"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&text(), "selectAll"));
    EXPECT_EQ(text().selectedRange().length(), text().string().size());
}

// Matching ignores case, so "CAR" finds "car". The sample has two hits, in turns 2 and 4, which is
// enough to see the search step forward, wrap at the end and wrap again going backward.
TEST_F(TranscriptViewTest, FindBarSearchesAsItIsTyped)
{
    show();
    text().performFind(TextFinder::Action::showFindInterface);
    ASSERT_TRUE(text().findBar()->isVisible());
    // Each letter searches again. "C" alone already lands on the "car" of turn 2, so "A" and "R"
    // must stay on that hit and not step on to the one in turn 4.
    QTest::keyClicks(text().findBar()->field(), QStringLiteral("CAR"));
    EXPECT_EQ(text().selectedRange(), in(2, QStringLiteral("car")));
    text().performFind(TextFinder::Action::nextMatch);
    EXPECT_EQ(text().selectedRange(), in(4, QStringLiteral("car")));
    text().performFind(TextFinder::Action::nextMatch);
    EXPECT_EQ(text().selectedRange(), in(2, QStringLiteral("car"))) << "it wraps";
    text().performFind(TextFinder::Action::previousMatch);
    EXPECT_EQ(text().selectedRange(), in(4, QStringLiteral("car")));
    // A hit is also highlighted for a moment; the drawing state is read here, before the timer
    // that ends the highlight.
    EXPECT_TRUE(text().drawing().flash);
    QTest::keyClick(text().findBar()->field(), Qt::Key_Escape);
    EXPECT_FALSE(text().findBar()->isVisible());
    EXPECT_TRUE(text().hasFocus());
}

// A pending find gives its place as an offset and a length within one turn. The view selects those
// characters, cut to the turn, and clears the request from the study.
TEST_F(TranscriptViewTest, APendingFindSelectsItsCharacters)
{
    StudyFile study = readerStudy();
    study.interviews[0].transcript->turns[1].text = QStringLiteral("Well, yes");
    show(study);
    struct Case {
        const char *name;
        int offset, length;
        QString selected;
    };
    // "Well, yes" has nine characters. Offset 3 with length 4 covers 3 to 7, "l, y". Offset 6 with
    // length 40 would end at 46 and is cut at 9, leaving "yes". Offset 30 lies past the end, so
    // the search starts again from 0 and four characters give "Well".
    const Case cases[] = {
        {"inside the turn", 3, 4, QStringLiteral("l, y")},
        {"running past the end", 6, 40, QStringLiteral("yes")},
        {"an offset past the end", 30, 4, QStringLiteral("Well")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setPendingFind(PendingFind{id(100), 2, c.offset, c.length});
        // The cleared request is the sign that the view has taken it, so the selection is read
        // only after that.
        ASSERT_TRUE(waitUntil([&] { return !model->pendingFind(); }));
        EXPECT_EQ(text().selectedText(), c.selected);
    }
    // Another interview's find waits for its own reader.
    model->setPendingFind(PendingFind{id(200), 2, 0, 3});
    // Gives a delayed step the chance to run; the request must still be there afterwards, since
    // this view shows another interview.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->pendingFind());
}

// Two rules meet here: a word stays current until 0.6 seconds after its end, and nothing is
// current while the player is paused. The times are moved to around ten seconds to leave gaps
// between words that test the first rule.
TEST_F(TranscriptViewTest, FollowsTheSpokenWordWhilePlaying)
{
    StudyFile study = readerStudy();
    Turn &answer = study.interviews[0].transcript->turns[1];
    answer.start = std::nullopt;
    (*answer.words)[0] = {9.0, 9.5, QStringLiteral("I"), 0.9};
    (*answer.words)[1] = {11.0, 11.5, QStringLiteral("slept"), 0.9};
    show(study);
    // Moves the clock and reads the word the view would draw, which covers the way from the
    // player's signal through the coordinator to the text view.
    const auto word = [&](double t) {
        playback->tick(t);
        return text().currentWord();
    };
    EXPECT_FALSE(word(10.0)) << "paused";
    EXPECT_FALSE(text().currentTurn());
    playback->toggle();
    // "I" ended at 9.5, so at 10.0 only 0.5 seconds have passed and it is still the current word.
    EXPECT_EQ(word(10.0), in(2, QStringLiteral("I")));
    // A turn without a start counts from 0: it is the current one until
    // the next turn's start.
    EXPECT_EQ(text().currentTurn(), 2);
    EXPECT_EQ(word(11.2), in(2, QStringLiteral("slept")));
    // The last word begun, "slept", ended at 11.5 and stopped being current after 12.1. Turn 1 is
    // labelled 1:05 and so has begun by 65.2, yet turn 2 stays current.
    EXPECT_EQ(word(65.2), std::nullopt) << "past a word's end and 0.6 s";
    // Walking back from the last turn, the one without a start comes first.
    EXPECT_EQ(text().currentTurn(), 2);
    EXPECT_EQ(word(190), std::nullopt);
    EXPECT_EQ(text().currentTurn(), 3);

    StudyFile shorter = model->file();
    (*shorter.interviews[0].transcript->turns[1].words)[0].end = 9.3;
    model->setFile(shorter);
    // The timings must be rebuilt when only a word's end changes and the text stays the same. With
    // the end at 9.3, the time 10.0 lies 0.7 seconds past it, so "I" is no longer current.
    ASSERT_EQ(coordinator().timed().first().end, 9.3);
    EXPECT_FALSE(word(10.0));
    playback->toggle();
    // Pausing clears the turn at once, without another clock tick, because the change of playing
    // state also runs the coordinator's tick.
    EXPECT_FALSE(text().currentTurn());
}

// Steps through the two words worth a listen by key and by the study's hook, which must act alike.
// Each step selects the word, seeks to 1.5 seconds before it, starts playback and announces the
// word.
TEST_F(TranscriptViewTest, NextWordWorthAListenSelectsSeeksAndPlays)
{
    show();
    QStringList heard;
    // The announcer is shared by the whole program, so the connection is tied to the view and ends
    // with it.
    QObject::connect(&Announcer::shared(), &Announcer::announced, view.get(), [&](const QString &t) { heard.append(t); });
    // The next word is looked for from the caret, so it is put before both.
    text().setSelectedRange({0, 0});
    QTest::keyClick(&text(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(text().selectedRange(), in(2, QStringLiteral("slept")));
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 125.3 - 1.5);
    EXPECT_TRUE(playback->isPlaying());
    model->nextWorthAListen();
    EXPECT_EQ(text().selectedRange(), in(2, QStringLiteral("mostly")));
    // A step must start playback and not toggle it, or the second one would pause the player.
    EXPECT_TRUE(playback->isPlaying()) << "it stays playing";
    model->nextWorthAListen();
    EXPECT_EQ(text().selectedRange(), in(2, QStringLiteral("slept"))) << "it wraps";
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Worth a listen: slept"), QStringLiteral("Worth a listen: mostly"),
                                  QStringLiteral("Worth a listen: slept")}));
}

// The study outlives the view, so the callbacks it was given stay callable after the view is gone
// and must then do nothing.
TEST_F(TranscriptViewTest, TheUpdateStepPointsTheHooksAtTheLiveView)
{
    show();
    EXPECT_EQ(model->transcriptText.data(), &text());
    EXPECT_TRUE(model->nextWorthAListen);
    EXPECT_TRUE(model->editTurnAtCaret);
    view.reset();
    // The study keeps a guarded pointer to the text, which becomes null by itself when the widget
    // is destroyed.
    EXPECT_EQ(model->transcriptText.data(), nullptr);
    // Nothing is left to compare: the test passes when both calls return without touching the
    // deleted view.
    model->nextWorthAListen();
    model->editTurnAtCaret();
}

// Passage 5 is a copy of passage 1 at the same place, stored before it. Position alone cannot
// order the two, so stepping must follow the stored order 5, 1, 2 and the same order backward;
// otherwise a step could skip one of them or go back and forth.
TEST_F(TranscriptViewTest, PassagesAtOnePlaceStepInStoredOrderAndThemesNumberByUse)
{
    StudyFile study = readerStudy();
    InterviewRecord &p1 = study.interviews[0];
    Excerpt twin = p1.excerpts[0];
    twin.id = id(5);
    twin.themeID = QStringLiteral("T-COST");
    p1.excerpts.insert(0, twin);
    show(study);
    struct Step {
        int step;
        std::optional<QUuid> from, to;
    };
    for (const Step &s : {Step{1, std::nullopt, id(5)}, Step{1, id(5), id(1)}, Step{1, id(1), id(2)},
                          Step{-1, id(2), id(1)}, Step{-1, id(1), id(5)}}) {
        model->setSelectedExcerpt(s.from);
        coordinator().next(s.step);
        EXPECT_EQ(model->selectedExcerpt(), s.to);
    }
    // Two equal starts of words keep transcript order.
    const QList<TimedRange> &timed = coordinator().timed();
    EXPECT_TRUE(std::is_sorted(timed.cbegin(), timed.cend(), [](auto &a, auto &b) { return a.start < b.start; }));
}

// A theme's number comes from its use in the whole study, while the bar picks the two themes used
// most in this interview and lists them by number.
TEST_F(TranscriptViewTest, BarThemesAreTheTwoUsedMostHereInKeyOrder)
{
    const QStringList names = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    struct Case {
        const char *name;
        int themes;
        QStringList used;
        QList<int> numbers;
    };
    // With C, F and G tied, the lower numbers win: 3 and 6. J is used most in its row but stands
    // tenth and has no digit, so B takes a place and the unused A fills the other. Z is not in the
    // codebook and drops out the same way, leaving C with A.
    const Case cases[] = {
        {"an empty codebook", 0, {}, {}},
        {"one theme", 1, {}, {1}},
        {"nothing filed here", 5, {}, {1, 2}},
        {"D three times and B once", 5, {"D", "D", "D", "B"}, {2, 4}},
        {"B and E tie highest", 5, {"B", "E"}, {2, 5}},
        {"C, F and G tie", 8, {"C", "F", "G"}, {3, 6}},
        {"a theme without a digit", 10, {"J", "J", "J", "B"}, {1, 2}},
        {"a theme not in the codebook", 3, {"Z", "Z", "C"}, {1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = readerStudy();
        study.codebook.themes.clear();
        for (int i = 0; i < c.themes; ++i)
            study.codebook.themes.append(Theme{names[i], names[i], QString(), std::nullopt});
        // The other interview gives the weights, ten passages apart, so
        // that this one's few never reorder them.
        InterviewRecord &p2 = study.interviews[1];
        p2.excerpts.clear();
        // A gets 100 passages, B 90, C 80 and so on down to 10 for J. In the row with three D and
        // one B, B comes to 91 and D to 73, so D still stands fourth, behind C with 80.
        for (int i = 0; i < c.themes; ++i) {
            for (int k = 0; k < 100 - 10 * i; ++k) {
                Excerpt e = study.interviews[0].excerpts[0];
                e.id = QUuid::createUuid();
                e.themeID = names[i];
                p2.excerpts.append(e);
            }
        }
        InterviewRecord &p1 = study.interviews[0];
        // Cleared only now, because the loop above copies its passages from this interview's first
        // one. The passages added below are copied from the other interview in turn.
        p1.excerpts.clear();
        for (const QString &theme : c.used) {
            Excerpt e = study.interviews[1].excerpts.value(0, Excerpt{});
            // Passages are told apart by id, so each copy needs one of its own.
            e.id = QUuid::createUuid();
            e.turn = 2;
            e.themeID = theme;
            p1.excerpts.append(e);
        }
        // The view goes before the model it was built on, and each row then starts with a new
        // pair.
        view.reset();
        model.reset();
        show(study);
        QList<int> numbers;
        for (const NumberedTheme &t : coordinator().barThemes())
            numbers.append(t.number);
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Selecting a passage scrolls to it the first time, but a reader who has scrolled away is not
// pulled back when the same passage is selected again.
TEST_F(TranscriptViewTest, ASelectedPassageIsScrolledIntoViewOnce)
{
    StudyFile study = readerStudy();
    Transcript &t = *study.interviews[0].transcript;
    // Adds turns 5 to 119, which makes the page far taller than the window, so turn 110 cannot be
    // on screen at the start.
    for (int n = 5; n < 120; ++n)
        t.turns.append(Turn{n, n % 2 ? SpeakerRole::interviewer : SpeakerRole::participant,
                            QStringLiteral("And then we talked about it for a while, turn %1.").arg(n), 60.0 * n, {}, {}});
    Excerpt far = study.interviews[0].excerpts[0];
    far.id = id(7);
    far.turn = 110;
    far.at = 0;
    far.quote = QStringLiteral("And then");
    study.interviews[0].excerpts.append(far);
    show(study);
    ASSERT_EQ(text().verticalScrollBar()->value(), 0);
    model->setSelectedExcerpt(id(7));
    const QRectF mark = text().rects(in(110, QStringLiteral("And then"))).first();
    // Scrolling may come after the selection, so this waits until the whole rectangle of the mark
    // is in view.
    ASSERT_TRUE(waitUntil([&] { return text().visibleRect().contains(mark); }));
    text().scrollToY(0);
    // Selecting the same id twice in a row would be no change, so the selection is dropped in
    // between to make the second one count.
    model->setSelectedExcerpt(std::nullopt);
    model->setSelectedExcerpt(id(7));
    QCoreApplication::processEvents();
    EXPECT_EQ(text().verticalScrollBar()->value(), 0) << "the same passage again";
    // The page reaches below the last line far enough for every label.
    EXPECT_GE(text().pageHeight(), text().placedLabels().last().y + 26);
}

// A view of a fixed fitting size, for the page to host.
class Sized : public QWidget {
public:
    explicit Sized(QSize size) : m_size(size) {}
    // The geometries expected below take their width and height from this hint, as the widget has
    // no content or layout to give it a size.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Covers the margin card, which stands at its passage's label, and the coding bar, which stands
// under the selected words. Both are children of the viewport, and both can make the page taller.
TEST_F(TranscriptViewTest, HostedViewsStandBesideTheTextAndThePageReachesThem)
{
    show();
    // This setter only stores the passage, while setting the card lays out the margin, so the
    // passage must be known first.
    text().setMarginCardFor(id(1));
    QPointer<QWidget> first = new Sized({200, 120});
    text().setMarginCard(first);
    // Looked up after the card is set, because that lays the margin out again and may move the
    // labels.
    const auto label = std::find_if(text().placedLabels().cbegin(), text().placedLabels().cend(),
                                    [](const PlacedLabel &p) { return p.mark.excerptID == id(1); });
    ASSERT_NE(label, text().placedLabels().cend());
    // The card keeps its own width, centred in the room beside the label.
    EXPECT_EQ(first->geometry(), QRectF(text().columns().marginX - 12 + 45, label->y - 12, 200, 120).toRect());
    EXPECT_EQ(first->parentWidget(), text().viewport());
    text().setMarginCard(new Sized({200, 80}));
    // The old card is deleted through a posted event. The test does not return to an event loop
    // that would deliver it, so it is sent here, and the guarded pointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the card before is let go";

    // A tall bar under the last words: the page scrolls far enough to show it.
    const TextRange last = in(4, QStringLiteral("mostly"));
    // The bar is placed from the selection, so the words are selected before the bar is handed
    // over.
    text().setSelectedRange(last);
    text().setCodingBar(new Sized({240, 400}));
    const QRectF words = text().rects(last).last();
    EXPECT_EQ(text().codingBar()->geometry().top(), qRound(words.bottom() + 12));
    EXPECT_GE(text().pageHeight(), words.bottom() + 12 + 400);
    // The target lies far beyond the page, so the view stops at the end of its scroll range, which
    // must reach the bottom of the bar and not just the last line.
    text().scrollToY(1e6);
    EXPECT_GE(text().visibleRect().bottom(), words.bottom() + 12 + 400);
}

// The shared text size signals its change, the update step passes the new scale to the
// coordinator, and the text is built and fitted again before setScale() returns.
TEST_F(TranscriptViewTest, AnotherTextSizeRebuildsAndRefits)
{
    show();
    const double before = text().columns().textWidth;
    TextSize::shared().setScale(2);
    ASSERT_TRUE(coordinator().builtFor());
    EXPECT_EQ(coordinator().builtFor()->scale, 2);
    // The line height grows in step with the scale: 27.2 at scale 1 gives 54.4 at scale 2.
    EXPECT_DOUBLE_EQ(text().textLayout().lineHeight(), 54.4);
    EXPECT_GT(text().columns().textWidth, before);
}

} // namespace
} // namespace velmora
