// The inbox on a real controller and undo stack: keys to named changes, the
// counts and the cards, the grid, the tabs and the end page.
#include "app/inbox_codebook/inbox_view.h"

#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/all_reviewed.h"
#include "app/inbox_codebook/before_after.h"
#include "app/inbox_codebook/card_button.h"
#include "app/inbox_codebook/passage_in_context.h"
#include "app/inbox_codebook/passage_source.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/inbox_codebook/segmented.h"
#include "app/inbox_codebook/suggestion_focus.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/inbox_codebook/theme_tile.h"
#include "app/inbox_codebook/transcript_changed_focus.h"
#include "app/inbox_codebook/worth_a_look_focus.h"
#include "app/study/testing/scripted_models.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/header_bar.h"
#include "app/window/progress_line.h"
#include "core/language_models/provider_error.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Stands for the rest of the window: it sees every press the inbox leaves.
class Host : public QWidget {
public:
    // Counts the presses that climbed up to the host; press compares it before and after sending.
    int passedOn = 0;

protected:
    // The base class is not called, so the event stays accepted and ends here.
    void keyPressEvent(QKeyEvent *) override { ++passedOn; }
};

// Three themes; P1 holds a suggestion under Access (1) and a doubted filing
// under Cost (2); P2 a kept passage under Cost (3) and an unfiled one (4).
StudyFile reviewStudy()
{
    StudyFile study = smallStudy();
    // Sleep holds no passages, and excerpt 2 moves under Cost, which then has two. Ordered by
    // weight the themes are Cost, Access, Sleep, so these are the digits 1, 2 and 3.
    study.codebook.themes.append(Theme{QStringLiteral("T-SLEEP"), QStringLiteral("Sleep"), {}, std::nullopt});
    study.interviews[0].excerpts[1].themeID = QStringLiteral("T-COST");
    return study;
}

// Each call of show builds a new window over a newly opened study; the tests then act through
// press or mouse clicks and read the result from the model, the undo stack and the widgets.
class InboxViewTest : public StudyModelTest {
protected:
    void SetUp() override
    {
        StudyModelTest::SetUp();
        // The second look always fails here, so it stores nothing.
        WorthALookFocus::setComparisonModel([this] { return comparison; });
    }
    void TearDown() override
    {
        // The window goes first, so no card is left to start another second look. Running ones are
        // then waited for and their queued results delivered before the base fixture is torn down.
        host.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        WorthALookFocus::setComparisonModel({});
        StudyModelTest::TearDown();
    }
    // Can be called several times in one test, as the key table does: the earlier window and its
    // background work are finished before the study is replaced. The returned reference holds
    // until the next call or TearDown.
    InboxView &show(const StudyFile &study = reviewStudy(), InboxTab tab = InboxTab::suggestions,
                    const QHash<QUuid, std::optional<QString>> &answers = {})
    {
        host.reset();
        QThreadPool::globalInstance()->waitForDone();
        // Emptied so that step counts in a test start from zero.
        stack.clear();
        open(study);
        // Tab and answers are set before the view exists, so the very first card is already built
        // from them.
        model->setInboxTab(tab);
        model->setBetterTheme(answers);
        host = std::make_unique<Host>();
        auto *column = new QVBoxLayout(host.get());
        view = new InboxView(*model, host.get());
        column->addWidget(view);
        host->resize(1100, 800);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *view;
    }
    // A press sent where the focus would be after a click in the quote.
    bool press(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool repeat = false)
    {
        // With the end page up there is no card and so no quote; the view itself gets the press.
        QWidget *target = view;
        if (view->card())
            if (auto *quote = view->card()->findChild<QuoteText *>())
                target = quote;
        const int before = host->passedOn;
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text, repeat);
        QApplication::sendEvent(target, &down);
        // The release completes the keystroke; Host counts presses only, so it cannot disturb the
        // result.
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text, repeat);
        QApplication::sendEvent(target, &up);
        // Lets queued work run, so the caller sees the state after the change.
        QCoreApplication::processEvents();
        return host->passedOn == before;
    }
    // Without a card this is a null id, which differs from the passage ids compared with it.
    QUuid head() const { return view->card() ? view->card()->item().excerpt.id : QUuid(); }

    // Throws for every request, so a second look ends without an answer. It is shared so that a
    // test can also ask how often it was called.
    std::shared_ptr<ScriptedThemeModel> comparison = std::make_shared<ScriptedThemeModel>(
        [](const ModelRequest &) -> ModelReply { throw ProviderError::unavailable(); });
    std::unique_ptr<Host> host;
    // Owned by host through the widget tree; it dangles once host is reset.
    InboxView *view = nullptr;
};

TEST_F(InboxViewTest, EachKeyToItsChangeAndUndoName)
{
    using Answers = QHash<QUuid, std::optional<QString>>;
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    struct Case {
        const char *name;
        InboxTab tab;
        // Holds three cases per passage: no entry means no answer yet, an entry without a value
        // means no better theme was found, and an entry with a value names the better theme.
        Answers answers;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // False means the press has to reach the host.
        bool handled;
        QString undoName; // empty: no step
    };
    // On the suggestions tab the passage at the head is 1, on the other tab it is 2. Rows with an
    // empty undo name check that a press leaves the study alone, such as 4 when only three themes
    // have digits.
    const Case cases[] = {
        {"Return accepts", InboxTab::suggestions, {}, Qt::Key_Return, plain, "\r", true, "Accept"},
        {"keypad Enter accepts", InboxTab::suggestions, {}, Qt::Key_Enter, Qt::KeypadModifier, "\r", true, "Accept"},
        {"Backspace", InboxTab::suggestions, {}, Qt::Key_Backspace, plain, "\b", true, "Not Relevant"},
        {"Delete", InboxTab::worthALook, {}, Qt::Key_Delete, plain, "\x7f", true, "Not Relevant"},
        {"1 files under the heaviest theme", InboxTab::suggestions, {}, Qt::Key_1, plain, "1", true, "File under Cost"},
        {"keypad 3", InboxTab::suggestions, {}, Qt::Key_3, Qt::KeypadModifier, "3", true, "File under Sleep"},
        {"4 with three themes", InboxTab::suggestions, {}, Qt::Key_4, plain, "4", false, ""},
        {"0", InboxTab::suggestions, {}, Qt::Key_0, plain, "0", false, ""},
        {"Shift-N", InboxTab::suggestions, {}, Qt::Key_N, Qt::ShiftModifier, "N", false, ""},
        {"Ctrl+1", InboxTab::suggestions, {}, Qt::Key_1, Qt::ControlModifier, "1", false, ""},
        {"Alt+Return", InboxTab::suggestions, {}, Qt::Key_Return, Qt::AltModifier, "\r", false, ""},
        {"Return before an answer keeps", InboxTab::worthALook, {}, Qt::Key_Return, plain, "\r", true, "Keep"},
        {"Return with no better theme keeps", InboxTab::worthALook, {{id(2), std::nullopt}}, Qt::Key_Return, plain,
         "\r", true, "Keep"},
        {"Return moves to the better theme", InboxTab::worthALook, {{id(2), QStringLiteral("T-ACCESS")}},
         Qt::Key_Return, plain, "\r", true, "File under Access"},
        {"Return keeps when the better theme is gone", InboxTab::worthALook, {{id(2), QStringLiteral("T-GONE")}},
         Qt::Key_Return, plain, "\r", true, "Keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh study and an empty stack, so the rows do not depend on
        // their order.
        show(reviewStudy(), c.tab, c.answers);
        const QUuid first = head();
        EXPECT_EQ(press(c.key, c.modifiers, c.text), c.handled);
        EXPECT_EQ(stack.count(), c.undoName.isEmpty() ? 0 : 1);
        EXPECT_EQ(stack.undoText(), c.undoName);
        if (!c.undoName.isEmpty()) {
            // A decided passage leaves its queue, so the head is either the next passage or the
            // null id when the tab is now empty.
            EXPECT_NE(head(), first);
            stack.undo();
            QCoreApplication::processEvents();
            EXPECT_EQ(head(), first) << "Undo brings the passage back to the head";
            // The cache of answers is window state: undo leaves it.
            EXPECT_EQ(model->betterTheme(), c.answers);
        }
    }
}

TEST_F(InboxViewTest, ReturnWithoutAThemeIsHandledAndChangesNothing)
{
    StudyFile study = reviewStudy();
    // The passage stays suggested but names no theme, so Return has nothing to accept. The press
    // is still swallowed: true here together with no undo step is what tells this case from an
    // ignored key.
    study.interviews[0].excerpts[0].themeID.reset();
    show(study);
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(head(), id(1));
}

TEST_F(InboxViewTest, AHeldKeyActsOnce)
{
    show();
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, "\r"));
    // Passage 4 has no theme, so accepting it would change nothing anyway. The false result, not
    // the step count, is what shows that the repeats were left alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(press(Qt::Key_Return, Qt::NoModifier, "\r", true));
    EXPECT_EQ(stack.count(), 1);
    // After 1 the queue goes on with 4, because 2 belongs to the other tab and 3 is already kept.
    EXPECT_EQ(head(), id(4));
}

TEST_F(InboxViewTest, EscapeOpensThePassageWithoutAStep)
{
    show();
    // Opening a passage is navigation: it may add neither an undo step nor an entry to the
    // history.
    const qsizetype events = history().size();
    EXPECT_TRUE(press(Qt::Key_Escape, Qt::NoModifier, "\x1b"));
    EXPECT_EQ(model->openInterview(), id(100));
    EXPECT_EQ(model->selectedExcerpt(), id(1));
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(model->inboxTab(), InboxTab::suggestions);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(history().size(), events);
}

TEST_F(InboxViewTest, NAsksForTheNewThemeSheetForThePassage)
{
    show();
    EXPECT_TRUE(press(Qt::Key_N, Qt::NoModifier, "n"));
    // ASSERT rather than EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(model->sheet());
    EXPECT_EQ(*model->sheet(), StudySheet::newTheme(id(1)));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(head(), id(1)) << "the passage stays until the sheet files it";
}

TEST_F(InboxViewTest, KeysFromAButtonOrTileStillReachTheInbox)
{
    show();
    auto *card = qobject_cast<SuggestionFocus *>(view->card());
    ASSERT_NE(card, nullptr);
    // The last tile is Sleep, so this files passage 1 and brings passage 4 to the front on a new
    // card.
    QTest::mouseClick(card->grid()->tileButtons().constLast(), Qt::LeftButton);
    // The click filed the passage; the next card's tile is now under the key.
    QCoreApplication::processEvents();
    const int steps = stack.count();
    // Looked up again from the current card, because the earlier tiles belong to the card that was
    // replaced.
    ThemeTile *tile = qobject_cast<SuggestionFocus *>(view->card())->grid()->tileButtons().first();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
    // The press goes to the tile itself, so it only counts if the filter was also installed on a
    // widget deep inside a card made later.
    QApplication::sendEvent(tile, &down);
    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(stack.undoText(), "Not Relevant");
    // That press emptied the queue and dropped the card, but its page is deleted later and no
    // events have run since, so the tile can still be read.
    EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
}

TEST_F(InboxViewTest, CountsAndProgressFollowEveryDecision)
{
    InboxView &inbox = show();
    // Only passage 3 is kept at the start, which gives 1 / 4 = 0.25. Passages 1 and 4 wait under
    // suggestions and 2 under the other tab.
    EXPECT_EQ(inbox.header()->detail(), "1 of 4 reviewed");
    EXPECT_DOUBLE_EQ(*inbox.progressLine()->value(), 0.25);
    EXPECT_EQ(inbox.tabs()->buttons()[0]->text(), "Suggestions 2");
    EXPECT_EQ(inbox.tabs()->buttons()[1]->text(), "Worth a look 1");
    press(Qt::Key_Return, Qt::NoModifier, "\r");
    // Accepting passage 1 moves it from the waiting to the reviewed side, so one count rises as
    // the other falls.
    EXPECT_EQ(inbox.header()->detail(), "2 of 4 reviewed");
    EXPECT_EQ(inbox.tabs()->buttons()[0]->text(), "Suggestions 1");
    // Index 4 is the Undo hint; the order of InboxView::hints matters here. The expected text is
    // the native one outside macOS.
    EXPECT_EQ(inbox.keyHints()->items()[4].first, "Ctrl+Z");
}

TEST_F(InboxViewTest, AnEmptyTabShowsTheEndPageAndIgnoresKeys)
{
    // Eight passages, three worth a look, none suggested.
    StudyFile study = reviewStudy();
    // The four passages of the study all become kept; the loop below adds three worth a look and
    // one kept, so 4 + 1 = 5 of 8 are reviewed.
    for (InterviewRecord &interview : study.interviews)
        for (Excerpt &e : interview.excerpts)
            e.state = ExcerptState::kept;
    for (int i = 0; i < 4; ++i) {
        Excerpt e = study.interviews[1].excerpts[0];
        // Copies need ids of their own, 50 to 53, because passages are found and decided by id.
        e.id = id(50 + i);
        e.state = i < 3 ? ExcerptState::worthALook : ExcerptState::kept;
        study.interviews[1].excerpts.append(e);
    }
    InboxView &inbox = show(study);
    EXPECT_EQ(inbox.header()->detail(), "5 of 8 reviewed");
    EXPECT_DOUBLE_EQ(*inbox.progressLine()->value(), 5.0 / 8);
    // Nothing waits in this tab, but three passages wait in the other, so the progress line stays
    // up.
    EXPECT_TRUE(inbox.progressLine()->isVisible());
    ASSERT_NE(inbox.allReviewed(), nullptr);
    EXPECT_EQ(inbox.card(), nullptr);
    EXPECT_FALSE(inbox.keyHints()->isVisible());
    // Even Escape is left to the window, since there is no passage to open.
    for (int key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Escape})
        EXPECT_FALSE(press(key, Qt::NoModifier, {}));
    EXPECT_FALSE(press(Qt::Key_1, Qt::NoModifier, "1"));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(model->place(), study.isSample ? Place::sessions : model->place());

    // The other tab has them.
    QTest::mouseClick(inbox.tabs()->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(model->inboxTab(), InboxTab::worthALook);
    // The first of the added passages heads the other tab, and the hints return with its card.
    EXPECT_EQ(head(), id(50));
    EXPECT_TRUE(inbox.keyHints()->isVisible());
}

TEST_F(InboxViewTest, AStudyWithoutPassages)
{
    StudyFile study = smallStudy();
    // The interviews stay and only their passages go, so the counts are all zero.
    for (InterviewRecord &interview : study.interviews)
        interview.excerpts.clear();
    InboxView &inbox = show(study);
    EXPECT_EQ(inbox.header()->detail(), "All 0 reviewed");
    // With no passages there is no share to show: the value is empty rather than 0 or 1, and the
    // line is hidden because nothing waits.
    EXPECT_EQ(inbox.progressLine()->value(), std::nullopt);
    EXPECT_FALSE(inbox.progressLine()->isVisible());
    ASSERT_NE(inbox.allReviewed(), nullptr);
    EXPECT_EQ(inbox.allReviewed()->summaryLine(), "0 passages kept, 0 not filed.");
    EXPECT_EQ(inbox.allReviewed()->button()->text(), "Open the Codebook");
    EXPECT_FALSE(press(Qt::Key_Return, Qt::NoModifier, "\r"));
    QTest::mouseClick(inbox.allReviewed()->button(), Qt::LeftButton);
    EXPECT_EQ(model->place(), Place::codebook);
}

TEST_F(InboxViewTest, TheCardIsRefreshedInPlaceUntilAnotherPassageComesFirst)
{
    InboxView &inbox = show();
    // QPointer turns null when its widget is deleted, so the comparisons after the replacement
    // never read a dangling pointer.
    QPointer<FocusCard> first = inbox.card();
    QPointer<QWidget> page = inbox.scrollArea()->widget();
    // The new name carries markup characters on purpose; the card has to show and announce them as
    // plain text.
    model->renameTheme(QStringLiteral("T-ACCESS"), QStringLiteral("Getting <b>care</b> & *help*"), {});
    // The rename touches the study but not the head's id or kind, so showCard takes its refresh
    // path and keeps both card and page.
    EXPECT_EQ(inbox.card(), first.data());
    EXPECT_EQ(inbox.scrollArea()->widget(), page.data());
    auto *card = qobject_cast<SuggestionFocus *>(first.data());
    EXPECT_EQ(card->acceptName(), "Getting <b>care</b> & *help*");
    EXPECT_EQ(card->acceptCard()->accessibleName(), "Accept, Getting <b>care</b> & *help*");
    // A low window gives the scroll bar some range. Without it the value would be 0 before the
    // change as well and the last check would prove nothing.
    host->resize(1100, 300);
    QCoreApplication::processEvents();
    inbox.scrollArea()->verticalScrollBar()->setValue(inbox.scrollArea()->verticalScrollBar()->maximum());
    press(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_NE(inbox.card(), first.data());
    EXPECT_NE(inbox.scrollArea()->widget(), page.data());
    EXPECT_EQ(inbox.scrollArea()->verticalScrollBar()->value(), 0) << "the next card starts at its top";
}

TEST_F(InboxViewTest, TheSuggestionCard)
{
    InboxView &inbox = show();
    auto *card = qobject_cast<SuggestionFocus *>(inbox.card());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->acceptCard()->isVisible());
    EXPECT_FALSE(card->noThemeBox()->isVisible());
    EXPECT_EQ(card->acceptName(), "Access");
    EXPECT_EQ(card->acceptLine(), "Suggested · 1 excerpt so far, from P1");
    EXPECT_EQ(card->acceptCode(), "Code: code 1");
    // The parts in order: interview code, time, separator and the question the passage answers.
    EXPECT_EQ(card->source()->shownItems(), (QStringList{"P1", "2:05", "·", "after “And then?”"}));
    // The passage in its turn: muted, ink, muted.
    ASSERT_NE(card->context(), nullptr);
    const QList<QuoteText::Run> &runs = card->context()->text()->runs();
    // The turn splits around the quote into the words before it, the quote itself and the words
    // after it, so the quote is run 1.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].text, "slept in the car");
    EXPECT_EQ(card->context()->text()->toPlainText(), "I slept in the car, mostly.");
    // The suggested theme's tile is muted and keeps its number.
    const QList<ThemeTile *> tiles = card->grid()->tileButtons();
    ASSERT_EQ(tiles.size(), 3);
    // Index 1 carries number 2, since numbers start at 1 and Cost is ahead of Access.
    EXPECT_EQ(tiles[1]->name(), "Access");
    EXPECT_TRUE(tiles[1]->muted());
    EXPECT_EQ(tiles[1]->number(), 2);

    QTest::mouseClick(card->acceptCard(), Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "Accept");
    // The unfiled passage: no theme, its code in the explanation.
    auto *next = qobject_cast<SuggestionFocus *>(inbox.card());
    ASSERT_NE(next, nullptr);
    // Passage 4 is the only one left in this tab after passage 1 is accepted.
    EXPECT_EQ(next->item().excerpt.id, id(4));
    EXPECT_FALSE(next->acceptCard()->isVisible());
    EXPECT_TRUE(next->noThemeBox()->isVisible());
    EXPECT_EQ(next->explanationText(), "Code: code 4. Choose a theme below, or start a new one with N.");
    for (ThemeTile *tile : next->grid()->tileButtons())
        EXPECT_FALSE(tile->muted());
    // Deciding the last suggestion by its button empties the tab, and the end page takes the
    // card's place.
    QTest::mouseClick(next->notRelevantButton(), Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "Not Relevant");
    ASSERT_NE(inbox.allReviewed(), nullptr);
}

TEST_F(InboxViewTest, AThemeGoneFromTheCodebookShowsTheNoThemeBox)
{
    StudyFile study = reviewStudy();
    // An id the codebook does not hold is treated like no theme at all: no accept card, no muted
    // tile.
    study.interviews[0].excerpts[0].themeID = QStringLiteral("T-GONE");
    // Without a transcript there is no turn to quote from, so the context is absent or hidden and
    // the source shrinks to the interview code.
    study.interviews[0].transcript.reset();
    InboxView &inbox = show(study);
    auto *card = qobject_cast<SuggestionFocus *>(inbox.card());
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->acceptCard()->isVisible());
    EXPECT_TRUE(card->noThemeBox()->isVisible());
    EXPECT_TRUE(card->context() == nullptr || !card->context()->isVisible());
    EXPECT_EQ(card->source()->shownItems(), QStringList{"P1"});
    for (ThemeTile *tile : card->grid()->tileButtons())
        EXPECT_FALSE(tile->muted());
    // The press is swallowed although nothing is accepted, as for a passage that names no theme.
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_EQ(stack.count(), 0) << "accept does nothing without the theme";
}

TEST_F(InboxViewTest, TheGridNumbersTheFirstNineByWeightAndTheDigitsAgree)
{
    StudyFile study = reviewStudy();
    // Twelve themes; "Cost" is the heaviest, the rest tie at nought and sort
    // by name whatever order they were added in.
    for (int i = 12; i >= 4; --i)
        study.codebook.themes.append(Theme{QStringLiteral("T%1").arg(i), QStringLiteral("Theme %1").arg(i, 2, 10, QLatin1Char('0')), {}, {}});
    InboxView &inbox = show(study);
    auto *card = qobject_cast<SuggestionFocus *>(inbox.card());
    const QList<ThemeTile *> tiles = card->grid()->tileButtons();
    ASSERT_EQ(tiles.size(), 12);
    EXPECT_EQ(tiles[0]->name(), "Cost");
    EXPECT_EQ(tiles[0]->count(), 2);
    // Cost, Access and Sleep take the first three places, so index 3 is Theme 04 and index 8 is
    // Theme 09, the last with a digit.
    EXPECT_EQ(tiles[3]->name(), "Theme 04");
    EXPECT_EQ(tiles[3]->count(), 0);
    EXPECT_EQ(tiles[8]->number(), 9);
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(tiles[i]->number(), std::nullopt);
    // A tile without a number can still be clicked; only the keyboard stops at nine.
    QTest::mouseClick(tiles[11], Qt::LeftButton);
    EXPECT_EQ(stack.undoText(), "File under " + tiles[11]->name());
    stack.undo();
    QCoreApplication::processEvents();
    // Read from the card shown after the undo, so the name and the key press refer to the same
    // order.
    const QString ninth = qobject_cast<SuggestionFocus *>(inbox.card())->grid()->tileButtons()[8]->name();
    press(Qt::Key_9, Qt::NoModifier, "9");
    EXPECT_EQ(stack.undoText(), "File under " + ninth);
}

TEST_F(InboxViewTest, TheSegmentedControlFollowsAndSetsTheTab)
{
    InboxView &inbox = show();
    Segmented *tabs = inbox.tabs();
    EXPECT_TRUE(tabs->buttons()[0]->isChecked());
    EXPECT_FALSE(tabs->buttons()[1]->isChecked());
    // Set on the model directly: the control has to follow a change it did not cause, and the
    // inbox has to bring up the other queue's first passage.
    model->setInboxTab(InboxTab::worthALook);
    EXPECT_FALSE(tabs->buttons()[0]->isChecked());
    EXPECT_TRUE(tabs->buttons()[1]->isChecked());
    EXPECT_EQ(head(), id(2));
    // The chosen segment again: nothing changes.
    QTest::mouseClick(tabs->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(model->inboxTab(), InboxTab::worthALook);
    // The other direction: a click in the control changes the model.
    QTest::mouseClick(tabs->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(model->inboxTab(), InboxTab::suggestions);
    EXPECT_EQ(tabs->height(), 30);
}

TEST(PassageInContextViewTest, TheTextScaleGrowsTheTypeButNotTheSpacing)
{
    const Turn turn{1, SpeakerRole::participant, QStringLiteral("I slept in the car, mostly."), 0.0, std::nullopt,
                    std::nullopt};
    // The scale is shared by the whole process, so it is put back before the checks run and other
    // tests are not affected.
    const double before = TextSize::shared().scale();
    // Builds a new view per call, after the scale is set, and reads the font size and line spacing
    // from its document.
    const auto measure = [&turn](double scale) {
        TextSize::shared().setScale(scale);
        PassageInContext shown(turn, QStringLiteral("in the car"), QStringLiteral("en"), 23.5, true);
        const QTextDocument *text = shown.text()->document();
        return std::make_pair(text->defaultFont().pointSizeF(), text->begin().blockFormat().lineHeight());
    };
    const auto [normal, normalSpacing] = measure(1);
    const auto [twice, twiceSpacing] = measure(2);
    TextSize::shared().setScale(before);
    EXPECT_DOUBLE_EQ(twice, 2 * normal);
    // 0.45 * 23.5 = 10.575 at both scales: the spacing comes from the unscaled size while the font
    // doubles.
    EXPECT_DOUBLE_EQ(normalSpacing, 0.45 * 23.5);
    EXPECT_DOUBLE_EQ(twiceSpacing, 0.45 * 23.5);
}

TEST(SegmentedTest, AValueOfNoSegmentSelectsNoneAndACountWidensOnlyItsSegment)
{
    Segmented control;
    control.setSegments({{QStringLiteral("a"), QStringLiteral("Suggestions 9")}, {QStringLiteral("b"), QStringLiteral("Worth a look 1")}});
    // No segment has this value, so none may be checked; the control must not fall back to the
    // first.
    control.setSelection(QStringLiteral("z"));
    control.show();
    for (QAbstractButton *button : control.buttons())
        EXPECT_FALSE(button->isChecked());
    QVariant chosen;
    QObject::connect(&control, &Segmented::chosen, [&chosen](const QVariant &value) { chosen = value; });
    // A click only reports the wanted value. The segment stays unchecked until the owner calls
    // setSelection, which keeps the model in charge of the tab.
    QTest::mouseClick(control.buttons()[1], Qt::LeftButton);
    EXPECT_EQ(chosen, QVariant(QStringLiteral("b")));
    EXPECT_FALSE(control.buttons()[1]->isChecked()) << "only the owner's value selects";

    const int nine = control.buttons()[0]->sizeHint().width();
    const int other = control.buttons()[1]->sizeHint().width();
    control.setLabels({QStringLiteral("Suggestions 10"), QStringLiteral("Worth a look 1")});
    const QFontMetrics metrics(Typeface::system(12.5));
    // Going from 9 to 10 replaces one digit and adds another. With digits of equal width the
    // growth is exactly one digit.
    EXPECT_EQ(control.buttons()[0]->sizeHint().width() - nine, metrics.horizontalAdvance(u'0'));
    EXPECT_EQ(control.buttons()[1]->sizeHint().width(), other);
    // Checks the assumption the width comparison rests on.
    for (QChar d : QStringLiteral("123456789"))
        EXPECT_EQ(metrics.horizontalAdvance(d), metrics.horizontalAdvance(u'0')) << "digits of equal width";
}

TEST_F(InboxViewTest, AGridChoiceOnTheChangedCardLeavesTwoStepsInOrder)
{
    StudyFile study = reviewStudy();
    Excerpt &changed = study.interviews[0].excerpts[1];
    // An excerpt with earlier words gets the changed-transcript card, and no model is asked about
    // its theme.
    changed.before = QStringLiteral("slept in a car");
    changed.confirmed = true;
    InboxView &inbox = show(study, InboxTab::worthALook);
    auto *card = qobject_cast<WorthALookFocus *>(inbox.card());
    ASSERT_NE(card, nullptr);
    TranscriptChangedFocus *changedCard = card->changedCard();
    ASSERT_NE(changedCard, nullptr);
    EXPECT_EQ(comparison->asked(), 0) << "no second look for a changed passage";
    EXPECT_EQ(changedCard->source()->shownItems().constLast(), "filed under Cost");
    EXPECT_EQ(changedCard->beforeAfter()->beforeText()->toPlainText(), "“slept in a car”");
    EXPECT_TRUE(changedCard->beforeAfter()->beforeText()->struck());
    EXPECT_EQ(changedCard->beforeAfter()->nowText()->toPlainText(), "“slept in the car”");
    EXPECT_FALSE(changedCard->beforeAfter()->nowText()->struck());
    const QList<ThemeTile *> tiles = changedCard->grid()->tileButtons();
    ASSERT_EQ(tiles[0]->name(), "Cost");
    // The current theme is muted in the grid, as on the suggestion card.
    EXPECT_TRUE(tiles[0]->muted());

    // Index 1 is Access. Choosing it files the passage there and also accepts the new wording, as
    // two separate undo steps.
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), "File under Access");
    EXPECT_EQ(stack.text(1), "Keep New Words");
    // Undoes only the last step, Keep New Words: the earlier wording is back, while the passage
    // stays under Access.
    stack.undo();
    const Excerpt back = model->locate(id(2))->excerpt;
    EXPECT_EQ(back.before, QStringLiteral("slept in a car"));
    EXPECT_EQ(back.themeID, QStringLiteral("T-ACCESS"));
}

TEST_F(InboxViewTest, TheEndPageOffersTheFirstInterviewWithHeldSuggestions)
{
    StudyFile study = smallStudy();
    for (InterviewRecord &interview : study.interviews)
        for (Excerpt &e : interview.excerpts)
            e.state = ExcerptState::kept;
    // The ampersand shows the difference between the two texts below: Qt reads a single one in a
    // button as a shortcut mark, so the button doubles it, while the waiting line keeps it as it
    // is.
    study.interviews[1].code = QStringLiteral("P&2");
    // Held suggestions live apart from the excerpts, so they do not count as waiting and the end
    // page still appears.
    study.interviews[1].heldSuggestions = QList<Excerpt>{study.interviews[1].excerpts[0]};
    InboxView &inbox = show(study);
    AllReviewed *end = inbox.allReviewed();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->summaryLine(), "2 passages kept, 2 not filed.");
    EXPECT_EQ(end->waitingLine(), "Suggestions for P&2 are kept back until you've read it.");
    EXPECT_EQ(end->button()->text(), "Read P&&2");
    QList<QString> order;
    QObject::connect(model.get(), &StudyModel::openInterviewChanged, [&order] { order.append("interview"); });
    QObject::connect(model.get(), &StudyModel::placeChanged, [&order] { order.append("place"); });
    // Starts from the inbox so that the click really changes the place; the entry this may write
    // is cleared before the click.
    model->setPlace(Place::inbox);
    order.clear();
    QTest::mouseClick(end->button(), Qt::LeftButton);
    // The interview has to be set before the place changes, so the sessions page opens on the
    // right one.
    EXPECT_EQ(order, (QList<QString>{"interview", "place"}));
    EXPECT_EQ(model->openInterview(), id(200));
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(stack.count(), 0);
}

} // namespace
} // namespace velmora
