// Selections, announcements, the margin card and the coding bar on the real
// widgets: drags, keys and clicks offscreen, asserting on the controller.
#include "app/reader/announcer.h"
#include "app/reader/coding_bar.h"
#include "app/reader/suggestion_card.h"
#include "app/reader/testing/transcript_view_fixture.h"
#include "app/study/study_model.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

namespace velmora {
namespace {

using namespace testing_support;

using TranscriptSelectionTest = TranscriptViewTest;

TEST_F(TranscriptSelectionTest, SelectedWordsBecomeThePendingSelection)
{
    show();
    struct Case {
        const char *name;
        // The selection from the start of the first words to the end of
        // the second.
        qint64 fromTurn;
        const char *from;
        qint64 toTurn;
        const char *to;
        std::optional<PendingSelection> pending;
    };
    const QString answer = QStringLiteral("I slept in the car, mostly.");
    const Case cases[] = {
        {"words of an answer", 2, "slept", 2, "car", PendingSelection{id(100), 2, QStringLiteral("slept in the car"), 2, {}}},
        {"a question alone drops the words before", 3, "And", 3, "then?", std::nullopt},
        {"from a question into its answer starts at the question", 3, "then?", 4, "I",
         PendingSelection{id(100), 3, QStringLiteral("then?\nI"), 4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with other words already waiting, so a result of none shows that they
        // were dropped and not that there were none.
        model->setPendingSelection(PendingSelection{id(100), 4, answer, 0, {}});
        drag(in(c.fromTurn, QString::fromUtf8(c.from)), in(c.toTurn, QString::fromUtf8(c.to)));
        EXPECT_EQ(model->pendingSelection(), c.pending);
    }

    // A lone line feed between turns drops the words and makes none.
    model->setPendingSelection(PendingSelection{id(100), 4, answer, 0, {}});
    // Turns are joined by one line feed, so a turn's end is the position of the line feed after it
    // and this range holds nothing else.
    const qsizetype end = coordinator().turnRanges().value(2).end;
    text().setSelectedRange({end, end + 1});
    EXPECT_FALSE(model->pendingSelection());

    // Words selected while a passage is selected deselect it.
    model->setSelectedExcerpt(id(2));
    drag(in(4, QStringLiteral("I")), in(4, QStringLiteral("slept")));
    EXPECT_EQ(model->selectedExcerpt(), std::nullopt);
    EXPECT_TRUE(model->pendingSelection());
}

// An empty range is a caret. Landing in a passage selects it and moves playback to the start of
// its turn, once, on entry; after that the caret moves freely inside.
TEST_F(TranscriptSelectionTest, TheCaretSelectsThePassageItLandsIn)
{
    show();
    const TextRange passage = in(2, QStringLiteral("slept in the car"));
    // One past the start, so that the caret is clearly inside the passage and not on its edge.
    text().setSelectedRange({passage.start + 1, passage.start + 1});
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    ASSERT_FALSE(backend->seeks.isEmpty());
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 125);

    // Inside the selected passage the keys change nothing (the arrows
    // alone seek; with Ctrl they move the caret by words).
    const qsizetype seeks = backend->seeks.size();
    QTest::keyClick(&text(), Qt::Key_Right, Qt::ControlModifier);
    // Asserted because the two checks after it would also pass if the key had done nothing.
    ASSERT_EQ(text().caretPosition(), in(2, QStringLiteral("slept")).end);
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    EXPECT_EQ(backend->seeks.size(), seeks);

    // Into another passage: it is selected and played from its turn.
    text().setSelectedRange({in(4, QStringLiteral("slept")).start, in(4, QStringLiteral("slept")).start});
    EXPECT_EQ(model->selectedExcerpt(), id(2));
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 245);

    // A caret moved by a program while another control has the keyboard
    // leaves the passage selected; with the keyboard here it deselects.
    QLineEdit elsewhere(view.get());
    elsewhere.show();
    elsewhere.setFocus();
    ASSERT_TRUE(waitUntil([&] { return elsewhere.hasFocus(); }));
    // Positions 1 and 2 lie in the first turn, outside both passages used here. They differ so
    // that the second call is a real move of the caret.
    text().setSelectedRange({1, 1});
    EXPECT_EQ(model->selectedExcerpt(), id(2));
    text().setFocus();
    ASSERT_TRUE(waitUntil([&] { return text().hasFocus(); }));
    text().setSelectedRange({2, 2});
    EXPECT_EQ(model->selectedExcerpt(), std::nullopt);
}

// Filing turns the words into a passage and collapses them to a caret, which then stands in a
// passage just made. That must not be taken for the reader entering it, or playback would jump
// with every digit pressed.
TEST_F(TranscriptSelectionTest, DigitsFileOnlyThisInterviewsWordsAndTheNewPassageStaysSelected)
{
    show();
    drag(in(2, QStringLiteral("I")), in(2, QStringLiteral("slept")));
    ASSERT_TRUE(model->pendingSelection());
    const qsizetype seeks = backend->seeks.size();
    QTest::keyClick(&text(), Qt::Key_1);
    ASSERT_TRUE(model->selectedExcerpt());
    const auto filed = model->locate(*model->selectedExcerpt());
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->excerpt.quote, QStringLiteral("I slept"));
    EXPECT_EQ(backend->seeks.size(), seeks) << "collapsing the words seeks nothing";
    EXPECT_FALSE(text().codingBar());

    // Words waiting in another interview are not filed from this page.
    const int index = stack.index();
    model->setSelectedExcerpt(std::nullopt);
    // The same key now finds words of interview 101 while the page shows 100. The undo stack's
    // index stands still, so no command was made, and the words go on waiting where they belong.
    model->setPendingSelection(PendingSelection{id(101), 2, QStringLiteral("slept"), 2, {}});
    QTest::keyClick(&text(), Qt::Key_1);
    EXPECT_EQ(stack.index(), index);
    EXPECT_TRUE(model->pendingSelection());
}

// The sentence is built from the state, the theme's name and the turn's time, and a part that is
// not known is left out. Updates arrive for many reasons, so the passage last announced has to be
// remembered, and forgotten again on deselection.
TEST_F(TranscriptSelectionTest, ANewlySelectedPassageIsAnnouncedOnce)
{
    StudyFile study = readerStudy();
    study.codebook.themes[0].name = QStringLiteral("Trust in care");
    InterviewRecord &p1 = study.interviews[0];
    // Turns are numbered from 1, so index 1 is turn 2, where passage 1 lies: 192 seconds is 3
    // minutes 12. Turn 4, with passage 2, loses its time.
    p1.transcript->turns[1].start = 192;
    p1.transcript->turns[3].start = std::nullopt;
    Excerpt kept = p1.excerpts[0];
    kept.id = id(8);
    kept.state = ExcerptState::kept;
    // No theme in the codebook has this identifier, so there is no name to say and the state is
    // followed directly by the time.
    kept.themeID = QStringLiteral("T-GONE");
    kept.turn = 1;
    kept.at = 0;
    kept.quote = QStringLiteral("And");
    p1.transcript->turns[0].start = 45;
    p1.excerpts.append(kept);
    // The study is complete before it is shown, since the view works from what it is given here.
    show(study);
    QSignalSpy said(&Announcer::shared(), &Announcer::announced);
    struct Case {
        const char *name;
        QUuid passage;
        QString words;
    };
    const Case cases[] = {
        {"suggested under a theme with a time", id(1), QStringLiteral("suggested, Trust in care, at 3 minutes 12")},
        {"no theme and no time", id(2), QStringLiteral("worth a look")},
        {"a theme since removed", id(8), QStringLiteral("kept, at 45 seconds")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the count is that of one selection and its repeated update.
        said.clear();
        model->setSelectedExcerpt(c.passage);
        // A second update with nothing changed, the case that would repeat the sentence if each
        // update announced.
        coordinator().update(*model->interview(id(100)));
        ASSERT_EQ(said.size(), 1) << "two updates, one announcement";
        EXPECT_EQ(said.first().first().toString(), c.words);
    }
    // Deselected and selected again, it is said again.
    said.clear();
    model->setSelectedExcerpt(std::nullopt);
    model->setSelectedExcerpt(id(8));
    EXPECT_EQ(said.size(), 1);
}

// Follows one card from its making to its removal. It belongs to a passage, its state and the
// number of themes; while those hold the same widget is kept, which spares its focus and an open
// menu, and when one of them changes a new widget takes its place.
TEST_F(TranscriptSelectionTest, TheCardStandsBesideAWaitingPassage)
{
    show();
    model->setSelectedExcerpt(id(1));
    auto *card = qobject_cast<SuggestionCard *>(text().marginCard());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->excerptID(), id(1));
    EXPECT_EQ(text().marginCardFor(), id(1));
    EXPECT_EQ(card->width(), SuggestionCard::cardWidth);
    EXPECT_EQ(card->accessibleName(), QStringLiteral("suggested, Access"));
    ASSERT_TRUE(card->primaryButton());
    EXPECT_EQ(card->primaryButton()->text(), QStringLiteral("Accept ↩"));

    // Another state or theme count makes it anew; the same key keeps it.
    QPointer<QWidget> first = card;
    coordinator().update(*model->interview(id(100)));
    EXPECT_EQ(text().marginCard(), first.data());
    model->addTheme(QStringLiteral("Sleep"), QString());
    EXPECT_NE(text().marginCard(), first.data());
    // Needed after the comparison above, which a page without any card would pass too.
    ASSERT_TRUE(text().marginCard());

    // Accept from the card: the passage is kept and the card goes while it
    // stays selected.
    card = qobject_cast<SuggestionCard *>(text().marginCard());
    // Accepting changes the state to kept, and a kept passage has its label in the margin instead
    // of a card. The selection stays, so the reader does not lose the place.
    QTest::mouseClick(card->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(undoText(), QStringLiteral("Accept"));
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    EXPECT_FALSE(text().marginCard());
    EXPECT_FALSE(text().marginCardFor());

    // From the menu of another: "Another theme" files, "Not Relevant" sets
    // aside and the card goes.
    model->setSelectedExcerpt(id(2));
    card = qobject_cast<SuggestionCard *>(text().marginCard());
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->primaryButton()) << "no theme, no primary action";
    EXPECT_EQ(card->menuButton()->text(), QStringLiteral("Choose a theme"));
    QStringList items;
    for (QAction *action : card->menu()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Three themes, the one added above included, then a separator and the two fixed actions. The
    // themes come first, each with its digit in front.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.mid(3), (QStringList{QStringLiteral("-"), QStringLiteral("New Theme…"), QStringLiteral("Not Relevant")}));
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("1  ")));
    // Triggered directly, which runs the action without opening the menu and its event loop.
    card->menu()->actions().last()->trigger();
    EXPECT_EQ(undoText(), QStringLiteral("Not Relevant"));
    EXPECT_FALSE(model->locate(id(2)));
    EXPECT_FALSE(text().marginCard());
}

// The sentence is worked out from the passage alone, so no view is shown. More than one condition
// can hold at a time and the order decides: a declined passage says so first, then one whose words
// changed, and after those the state and the code.
TEST_F(TranscriptSelectionTest, TheCardsSentenceFollowsThePassage)
{
    struct Case {
        const char *name;
        ExcerptState state;
        QString code;
        std::optional<bool> declined;
        std::optional<QString> before;
        QString line;
    };
    const Case cases[] = {
        {"declined", ExcerptState::notFiled, QString(), true, {},
         QStringLiteral("No suggestion for this one. The on-device model declined to read it, which happens with some "
                        "sensitive subjects. Your study is fine: file it yourself, or leave it unfiled.")},
        {"words changed", ExcerptState::worthALook, QStringLiteral("c"), false, QStringLiteral("old"),
         QStringLiteral("The transcript changed under this passage.")},
        {"not filed with a code", ExcerptState::notFiled, QStringLiteral("Rest"), {}, {},
         QStringLiteral("Suggested code: Rest. No theme fits it yet.")},
        {"not filed", ExcerptState::notFiled, QString(), {}, {}, QStringLiteral("No theme yet. Choose one, or leave it unfiled.")},
        {"worth a look", ExcerptState::worthALook, QStringLiteral("Rest"), {}, {},
         QStringLiteral("This might sit better elsewhere. Keep it here, or choose another theme.")},
        {"suggested with a code", ExcerptState::suggested, QStringLiteral("Rest"), {}, {}, QStringLiteral("Suggested code: Rest.")},
        {"suggested without one", ExcerptState::suggested, QString(), {}, {}, QStringLiteral("Suggested while reading.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new passage for each row, so nothing set by the row before carries over.
        Excerpt e;
        e.state = c.state;
        e.code = c.code;
        e.declined = c.declined;
        e.before = c.before;
        EXPECT_EQ(SuggestionCard::line(e), c.line);
    }
}

// `before` holds the words a passage had until the transcript changed, and while it is set the
// card offers to keep the new ones. Keeping them clears it, which is what ends the question.
TEST_F(TranscriptSelectionTest, ACardForChangedWordsKeepsTheNewWords)
{
    StudyFile study = readerStudy();
    Excerpt &changed = study.interviews[0].excerpts[1];
    changed.themeID = QStringLiteral("T-COST");
    changed.before = QStringLiteral("slept in a car");
    // Eleven more themes on top of two make thirteen, past the nine that a digit can stand for.
    for (int n = 0; n < 11; ++n)
        study.codebook.themes.append(Theme{QStringLiteral("T-%1").arg(n), QStringLiteral("R&D %1").arg(n), QString(), {}});
    show(study);
    model->setSelectedExcerpt(id(2));
    auto *card = qobject_cast<SuggestionCard *>(text().marginCard());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->primaryButton()->text(), QStringLiteral("Keep ↩"));
    EXPECT_EQ(card->primaryButton()->accessibleName(), QStringLiteral("Keep the new words"));
    EXPECT_EQ(card->menuButton()->text(), QStringLiteral("Another theme"));
    const QList<QAction *> actions = card->menu()->actions();
    // Thirteen themes, then the separator, "New Theme…" and "Not Relevant".
    ASSERT_EQ(actions.size(), 13 + 3);
    EXPECT_TRUE(actions[8]->text().startsWith(QStringLiteral("9  ")));
    EXPECT_FALSE(actions[9]->text().at(0).isDigit()) << "the tenth has no key";
    // Qt takes a single ampersand in an action's text for a shortcut mark and hides it; doubled,
    // it is shown as one.
    EXPECT_TRUE(std::any_of(actions.cbegin(), actions.cend(),
                            [](QAction *a) { return a->text().contains(QStringLiteral("R&&D")); }))
        << "a name's ampersand is no mnemonic";
    QTest::mouseClick(card->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(undoText(), QStringLiteral("Keep New Words"));
    EXPECT_FALSE(model->locate(id(2))->excerpt.before);
}

// Goes through the life of one bar: it appears with the words, follows them as they grow, and
// leaves when they are filed. The themes are numbered and the last chip, with the key N, makes a
// new one.
TEST_F(TranscriptSelectionTest, TheCodingBarFilesTheWordsUnderThem)
{
    show();
    drag(in(4, QStringLiteral("I")), in(4, QStringLiteral("slept")));
    auto *bar = qobject_cast<CodingBar *>(text().codingBar());
    ASSERT_TRUE(bar);
    const QList<CodingChip *> chips = bar->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips.last()->key(), QStringLiteral("N"));
    for (CodingChip *chip : chips) {
        EXPECT_EQ(chip->height(), CodingChip::chipHeight);
        EXPECT_GE(chip->keySize().width(), 18);
    }
    // These rectangles are in page coordinates and the bar's geometry in those of the viewport, so
    // the scroll position is taken off before the two are compared.
    const QRectF words = text().rects(text().selectedRange()).last();
    EXPECT_GT(bar->geometry().top(), words.bottom() - text().verticalScrollBar()->value());

    // Extending the words keeps the bar and moves it under the new end.
    QPointer<QWidget> first = bar;
    const int top = bar->geometry().top();
    // A click with Shift moves the end of the selection and keeps its start. The click falls
    // inside the last word, so the test checks how the words begin and not where they stop.
    QTest::mouseClick(text().viewport(), Qt::LeftButton, Qt::ShiftModifier, pointIn(in(4, QStringLiteral("mostly."))));
    EXPECT_EQ(text().codingBar(), first.data());
    EXPECT_TRUE(model->pendingSelection()->quote.startsWith(QStringLiteral("I slept in the car")));
    // Equal is allowed, because the longer words may still end on the same line.
    EXPECT_GE(bar->geometry().top(), top);

    // "New theme" opens the sheet and leaves the words waiting.
    QTest::mouseClick(chips.last(), Qt::LeftButton);
    EXPECT_EQ(model->sheet(), StudySheet::newTheme());
    EXPECT_TRUE(model->pendingSelection());
    // The sheet is closed by hand, so that the next click is made with the words waiting and
    // nothing over the page.
    model->setSheet(std::nullopt);

    // A theme chip files a kept, confirmed passage and selects it.
    const NumberedTheme theme = bar->themes().first();
    // Clicked 2 from the right edge, away from the key and the name, so the whole chip has to
    // answer.
    QTest::mouseClick(chips.first(), Qt::LeftButton, {}, QPoint(chips.first()->width() - 2, 15));
    EXPECT_EQ(undoText(), QStringLiteral("File under ") + theme.theme.name);
    ASSERT_TRUE(model->selectedExcerpt());
    const auto filed = model->locate(*model->selectedExcerpt());
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->excerpt.state, ExcerptState::kept);
    EXPECT_TRUE(filed->excerpt.confirmed);
    EXPECT_EQ(filed->excerpt.code, theme.theme.name);
    // The new passage is appended, so it is the last in its interview.
    EXPECT_EQ(filed->excerpt.quote, model->interview(id(100))->excerpts.last().quote);
    EXPECT_TRUE(filed->excerpt.quote.startsWith(QStringLiteral("I slept in the car")));
    EXPECT_FALSE(model->pendingSelection());
    EXPECT_FALSE(text().codingBar());
    // Either will do: the widget may be deleted already, or be hidden and wait for the event loop
    // to delete it.
    EXPECT_TRUE(!first || !first->isVisible()) << "the bar leaves the page at once";
    EXPECT_FALSE(text().marginCard()) << "a kept passage has no card";

    // Undo takes the passage away; the words do not wait again.
    stack.undo();
    EXPECT_FALSE(model->locate(filed->excerpt.id));
    EXPECT_FALSE(model->pendingSelection());
}

// Two counts are at work. Use across the study gives each theme its number, and use in this
// interview picks which themes get a chip. A chip keeps the study's number as its key, so a digit
// means the same theme in the bar, on the card and on the keyboard.
TEST_F(TranscriptSelectionTest, TheBarOffersTheThemesUsedMostHere)
{
    StudyFile study = readerStudy();
    study.codebook.themes.clear();
    for (const char *name : {"A", "B", "C", "D", "E"})
        study.codebook.themes.append(Theme{QStringLiteral("T-") + QLatin1String(name), QLatin1String(name), QString(), {}});
    // This interview uses D three times and B once.
    QList<Excerpt> &passages = study.interviews[0].excerpts;
    passages.clear();
    for (int n = 0; n < 4; ++n) {
        Excerpt e;
        e.id = id(500 + n);
        e.turn = 2;
        e.quote = QStringLiteral("slept");
        e.at = 2;
        e.state = ExcerptState::kept;
        // Passages 0, 1 and 2 go to D and passage 3 to B.
        e.themeID = n < 3 ? QStringLiteral("T-D") : QStringLiteral("T-B");
        passages.append(e);
    }
    // The other interview evens the study's weights, so the numbers follow
    // the names.
    study.interviews[1].excerpts.clear();
    // Added to this interview's counts, every theme comes to 4: B has 1 + 3 and D has 3 + 1. With
    // all of them level the names decide, so A to E are numbered 1 to 5.
    const std::pair<const char *, int> elsewhere[] = {{"A", 4}, {"B", 3}, {"C", 4}, {"D", 1}, {"E", 4}};
    for (const auto &[name, times] : elsewhere) {
        for (int k = 0; k < times; ++k) {
            Excerpt e;
            // Identifiers have to differ across the study, and these passages are not looked up
            // later, so random ones will do.
            e.id = QUuid::createUuid();
            e.turn = 2;
            e.quote = QStringLiteral("slept");
            e.at = 2;
            e.state = ExcerptState::kept;
            e.themeID = QStringLiteral("T-") + QLatin1String(name);
            study.interviews[1].excerpts.append(e);
        }
    }
    show(study);
    drag(in(4, QStringLiteral("I")), in(4, QStringLiteral("slept")));
    auto *bar = qobject_cast<CodingBar *>(text().codingBar());
    ASSERT_TRUE(bar);
    QStringList shown;
    for (CodingChip *chip : bar->chips())
        shown.append(chip->key() + QLatin1Char(' ') + chip->text());
    // B stands before D although D is used more here: use chooses the chips, and their numbers
    // order them. A, C and E have no passage in this interview and get no chip.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("2 B"), QStringLiteral("4 D"), QStringLiteral("N New theme")}));
}

} // namespace
} // namespace velmora
