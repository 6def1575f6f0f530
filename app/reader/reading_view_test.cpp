// The reading page on a real controller with a fake player: which parts
// show for which interview, the wording bar's Replace and Skip, a re-time
// that is still running when the page changes or goes, heard stretches and
// hooks after the page or the study is gone, a tick that rebuilds nothing,
// the speed menu, the lanes' clicks and "Add a Transcript".
#include "app/reader/reading_view.h"

#include "app/design/typeface.h"
#include "app/reader/audio_bar.h"
#include "app/reader/held_suggestions_bar.h"
#include "app/reader/info_bar.h"
#include "app/reader/lanes_view.h"
#include "app/reader/not_transcribed_view.h"
#include "app/reader/playback.h"
#include "app/reader/reader_prefs.h"
#include "app/reader/testing/fake_media_backend.h"
#include "app/reader/testing/reader_study.h"
#include "app/reader/transcript_coordinator.h"
#include "app/reader/transcript_text_view.h"
#include "app/reader/transcript_view.h"
#include "app/reader/wording_bar.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/window/header_bar.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPromise>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Gives each test a page on a real model, with `model` and `stack` coming from the base fixture.
// Call show() first, as `page` is empty and `backend` null until then. A test may drop the page
// early to see what outlives it.
class ReadingViewTest : public StudyModelTest {
protected:
    // The faces are registered once, before the first test builds a widget.
    static void SetUpTestSuite() { Typeface::registerFaces(); }

    // Opens the study, then the interview, and only then builds the page, so the page starts with
    // the model already on the interview it is given. Changes to a study must be made before this
    // call.
    ReadingView &show(const StudyFile &study = readerStudy(), const QUuid &interview = id(100))
    {
        open(study);
        model->setOpenInterview(interview);
        auto fake = std::make_unique<FakeMediaBackend>();
        // The raw pointer is taken before the move, since `fake` is null afterwards. The page is
        // handed ownership, so `backend` must not be used once the page is reset.
        backend = fake.get();
        page = std::make_unique<ReadingView>(*model, interview, std::move(fake));
        page->resize(1200, 800);
        // The page has to be really on screen, because shown() asks isVisible(), which is false
        // for a child of a hidden window.
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QCoreApplication::processEvents();
        return *page;
    }
    void TearDown() override
    {
        // The page goes before the base fixture tears down, so it never sees the model go first
        // here. Resetting it again after a test has already done so does nothing.
        page.reset();
        // The hook is static and may hold references to a finished test's locals, so it must not
        // survive into the next test.
        NotTranscribedView::chooseFiles = nullptr;
        // These preferences are shared by the whole process. Putting them back here, rather than
        // at the end of a test, also covers a test that stops halfway at a failed ASSERT.
        ReaderPrefs::shared().setLanesOpen(true);
        ReaderPrefs::shared().setVideoOpen(true);
        StudyModelTest::TearDown();
    }
    // A slot with no widget counts as not shown, so callers can pass a null pointer straight from
    // an accessor.
    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }

    std::unique_ptr<ReadingView> page;
    FakeMediaBackend *backend = nullptr;
};

// The reader study with every word time taken from its first interview, which is what makes the
// page offer Re-time there.
StudyFile untimed()
{
    StudyFile study = readerStudy();
    for (Turn &turn : study.interviews[0].transcript->turns)
        turn.words.reset();
    return study;
}

// One page is led through three interviews: a timed transcript, an imported one with a suggestion
// kept back, and one still being transcribed.
TEST_F(ReadingViewTest, ShowsThePartsEachInterviewCallsFor)
{
    StudyFile study = readerStudy();
    InterviewRecord waiting = study.interviews[1];
    // The third interview is a copy of the second, so it needs its own id before it joins the
    // study.
    waiting.id = id(300);
    waiting.code = QStringLiteral("P3");
    waiting.transcript.reset();
    waiting.excerpts.clear();
    // 0.427 is chosen to tell cutting off from rounding: the sentence below must say 42%, where
    // rounding would give 43%.
    waiting.status = InterviewStatus::transcribing(0.427);
    study.interviews.append(waiting);
    // Exactly one suggestion is held back, so the bar's wording is tested in the singular.
    study.interviews[1].heldSuggestions = QList<Excerpt>{study.interviews[1].excerpts[0]};
    study.interviews[1].status = InterviewStatus::suggesting(0.5);
    ReadingView &view = show(study);

    ASSERT_TRUE(view.header());
    EXPECT_TRUE(shown(view.transcript()));
    EXPECT_EQ(view.notTranscribed(), nullptr);
    EXPECT_EQ(view.noticeBar(), nullptr) << "two low words of twelve are under a fifth";
    EXPECT_EQ(view.wordingBar(), nullptr);
    EXPECT_EQ(view.progressStrip(), nullptr);
    EXPECT_EQ(view.heldBar(), nullptr);
    EXPECT_EQ(view.retimeButton(), nullptr) << "its words are timed";
    EXPECT_FALSE(shown(view.videoBox())) << "no picture in the recording";
    EXPECT_TRUE(shown(view.audioBar()));
    EXPECT_TRUE(shown(view.audioBar()->lanes()));
    EXPECT_EQ(view.audioBar()->sourceShown(), QStringLiteral("Transcribed on this computer"));

    // The same page follows the open interview.
    model->setOpenInterview(id(200));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.interview(), id(200));
    ASSERT_TRUE(view.heldBar());
    EXPECT_EQ(static_cast<HeldSuggestionsBar *>(view.heldBar())->shownText(),
              QStringLiteral("1 suggestion is kept back until you've read P2."));
    EXPECT_TRUE(shown(view.progressStrip()));
    EXPECT_EQ(view.audioBar()->sourceShown(), QStringLiteral("Imported transcript"));
    EXPECT_EQ(view.audioBar()->hintShown(), QStringLiteral("No recording, only the transcript"));
    EXPECT_FALSE(view.audioBar()->playButton()->isEnabled());

    model->setOpenInterview(id(300));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.transcript(), nullptr);
    ASSERT_TRUE(shown(view.notTranscribed()));
    EXPECT_EQ(view.notTranscribed()->sentence(), QStringLiteral("Transcribing P3 · 42%"));
    EXPECT_TRUE(shown(view.audioBar()));
}

// The turn holds two suggestions: Lopes against the glossary's Lopez, and 12 against numbers
// written as words. Skipping the first must bring up the second.
TEST_F(ReadingViewTest, ReplaceIsOneUndoStepAndSkipMovesOn)
{
    StudyFile study = readerStudy();
    study.interviews[0].transcript->turns[1].text = QStringLiteral("I told Lopes about 12 nights.");
    // The word times belong to the old sentence, so they are dropped along with it.
    study.interviews[0].transcript->turns[1].words.reset();
    study.glossary = QStringList{QStringLiteral("Lopez")};
    study.numbers = NumberStyle::words;
    ReadingView &view = show(study);
    auto *bar = qobject_cast<WordingBar *>(view.wordingBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->replaceButton()->accessibleName(), QStringLiteral("Replace Lopes with Lopez"));

    bar->skipButton()->click();
    QCoreApplication::processEvents();
    // The bar is fetched anew, as the page may have replaced the widget after Skip and the old
    // pointer could dangle.
    bar = qobject_cast<WordingBar *>(view.wordingBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->replaceButton()->accessibleName(), QStringLiteral("Replace 12 with twelve"));
    const int before = stack.count();
    bar->replaceButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(stack.count(), before + 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Replace with twelve"));
    // Only the number changes; the skipped Lopes is left as it was.
    EXPECT_EQ(model->interview(id(100))->transcript->turns[1].text, QStringLiteral("I told Lopes about twelve nights."));
    EXPECT_EQ(view.wordingBar(), nullptr) << "the skipped one stays skipped";
    stack.undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->interview(id(100))->transcript->turns[1].text, QStringLiteral("I told Lopes about 12 nights."));
    // Undo puts 12 back in the text, so there is again a suggestion that was not skipped.
    ASSERT_TRUE(view.wordingBar());
}

TEST_F(ReadingViewTest, ARetimeOutlivesTheInterviewShownAndThePage)
{
    StudyFile study = untimed();
    // The second interview has no recording of its own, so it borrows the first one's. With its
    // word times gone too, both interviews offer Re-time.
    study.interviews[1].sourceBookmark = study.interviews[0].sourceBookmark;
    for (Turn &turn : study.interviews[1].transcript->turns)
        turn.words.reset();
    ReadingView &view = show(study);
    QPromise<std::optional<QString>> promise;
    QList<QUuid> asked;
    view.setRetimer([&](StudyModel &, const QUuid &interview) {
        asked.append(interview);
        return promise.future();
    });
    ASSERT_TRUE(view.retimeButton());
    EXPECT_EQ(view.retimeButton()->text(), QStringLiteral("Re-time"));
    view.retimeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, QList<QUuid>{id(100)});
    ASSERT_TRUE(view.retimeButton());
    EXPECT_EQ(view.retimeButton()->text(), QStringLiteral("Timing"));
    EXPECT_FALSE(view.retimeButton()->isEnabled());

    model->setOpenInterview(id(200));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.retimeButton());
    EXPECT_EQ(view.retimeButton()->text(), QStringLiteral("Timing")) << "one re-time at a time on the page";
    promise.start();
    promise.addResult(std::optional<QString>(QStringLiteral("P1 couldn't be timed. Check the recording plays in a media player.")));
    promise.finish();
    // The answer is waited for through the event loop. It concerns P1 but appears while P2 is
    // open, because the page keeps a single re-time problem.
    ASSERT_TRUE(waitUntil([&] { return view.noticeBar() != nullptr; }));
    auto *notice = static_cast<InfoBar *>(view.noticeBar());
    EXPECT_EQ(notice->text(), QStringLiteral("P1 couldn't be timed. Check the recording plays in a media player."));
    EXPECT_EQ(view.retimeButton()->text(), QStringLiteral("Re-time"));
    ASSERT_TRUE(notice->closeButton());
    notice->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.noticeBar() == nullptr; }));

    // Gone before the re-time ends: the answer falls on nothing.
    QPromise<std::optional<QString>> second;
    // A finished promise cannot be started again, so the second re-time gets its own.
    view.setRetimer([&](StudyModel &, const QUuid &) { return second.future(); });
    view.retimeButton()->click();
    page.reset();
    second.start();
    // An empty optional means the re-time ended without a problem.
    second.addResult(std::optional<QString>());
    second.finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->interview(id(100))->transcript, study.interviews[0].transcript);
}

TEST_F(ReadingViewTest, HeardStretchesAndHooksOutliveNothing)
{
    ReadingView &view = show();
    Playback &playback = view.playback();
    ASSERT_TRUE(playback.onHeard);
    playback.onHeard(0, 20, false);
    EXPECT_TRUE(model->interview(id(100))->listening.has_value());
    // This copies the function itself, because the playback that holds the original goes with the
    // page.
    const auto heard = playback.onHeard;
    page.reset();
    // After the page has gone a hook may be empty or still set. Calling an empty std::function
    // would throw, hence the check; one still set must cope without the page.
    model->nextWorthAListen ? model->nextWorthAListen() : void();
    model->editTurnAtCaret ? model->editTurnAtCaret() : void();
    EXPECT_EQ(model->transcriptText.data(), nullptr);
    model.reset();
    // Neither page nor model exists now. There is nothing left to compare, so the check is that
    // the call returns.
    heard(20, 40, false);
}

// Build counts, the coordinator's key and the header pointer are noted before playing and compared
// after two ticks, so a needless rebuild shows up as a difference.
TEST_F(ReadingViewTest, ATickMovesThePlayheadAndRebuildsNothing)
{
    ReadingView &view = show();
    Playback &playback = view.playback();
    LanesView &lanes = *view.audioBar()->lanes();
    const qsizetype builds = lanes.builds();
    const auto built = view.transcript()->coordinator()->builtFor();
    const QWidget *header = view.header();
    playback.toggle();
    playback.tick(125.4);
    playback.tick(125.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(lanes.builds(), builds);
    EXPECT_EQ(view.transcript()->coordinator()->builtFor(), built);
    EXPECT_EQ(view.header(), header);
    // Both ticks fall within second 125, and 125 is 2 × 60 + 5, hence 2:05.
    EXPECT_EQ(view.audioBar()->timeShown().left(4), QStringLiteral("2:05"));
    EXPECT_EQ(view.audioBar()->hintShown(), QStringLiteral("Following along in the transcript"));
    EXPECT_EQ(view.audioBar()->playButton()->accessibleName(), QStringLiteral("Pause"));
}

TEST_F(ReadingViewTest, TheSpeedMenuSetsAndStoresTheRate)
{
    ReadingView &view = show();
    QToolButton *speed = view.audioBar()->speedButton();
    ASSERT_TRUE(shown(speed));
    EXPECT_EQ(speed->text(), QStringLiteral("1×"));
    const QList<QAction *> items = speed->menu()->actions();
    QStringList labels;
    for (QAction *item : items)
        labels.append(item->text());
    EXPECT_EQ(labels, (QStringList{"0.75×", "1×", "1.25×", "1.5×", "1.75×", "2×"}));
    EXPECT_TRUE(items[1]->isChecked());
    // Item 3 is 1.5× in the order checked above. The choice must reach the label, the check marks,
    // the stored setting and the player.
    items[3]->trigger();
    EXPECT_EQ(speed->text(), QStringLiteral("1.5×"));
    EXPECT_EQ(speed->accessibleName(), QStringLiteral("Playback speed, 1.5×"));
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    // 1.5 is exact in binary, so comparing floats for equality holds here.
    EXPECT_EQ(QSettings().value(Playback::rateKey).toFloat(), 1.5f);
    EXPECT_EQ(backend->rate, 1.5);
}

TEST_F(ReadingViewTest, SwitchesReachEveryPage)
{
    ReadingView &view = show();
    QAbstractButton *lanes = view.audioBar()->lanesSwitch();
    EXPECT_EQ(lanes->text(), QStringLiteral("Hide lanes"));
    lanes->click();
    // The label names what the next click will do, so it reads "Show lanes" once they are closed.
    EXPECT_EQ(lanes->text(), QStringLiteral("Show lanes"));
    EXPECT_FALSE(QSettings().value(ReaderPrefs::lanesOpenKey).toBool());
    ASSERT_TRUE(waitUntil([&] { return !view.audioBar()->lanes()->isVisible(); }));
    // This time the preference is changed directly, not through the button, and the button and
    // lanes must still follow.
    ReaderPrefs::shared().setLanesOpen(true);
    EXPECT_EQ(lanes->text(), QStringLiteral("Hide lanes"));
    ASSERT_TRUE(waitUntil([&] { return view.audioBar()->lanes()->isVisible(); }));
}

TEST_F(ReadingViewTest, AClickOnALaneMarkSelectsItsPassageAndSeeks)
{
    ReadingView &view = show();
    LanesView &lanes = *view.audioBar()->lanes();
    // Calling first() on an empty list is undefined, so the test stops here if there are no marks.
    ASSERT_FALSE(lanes.geometry().marks().isEmpty());
    const LanesGeometry::PlacedMark mark = lanes.geometry().marks().first();
    // Mark positions are measured from the left edge of the lanes' drawing area, so areaLeft() is
    // added to get a point in the widget.
    const QPoint at = mark.rect.center().toPoint() + QPoint(static_cast<int>(lanes.areaLeft()), 0);
    // A copy: the selection makes the geometry anew.
    const LaneModel::Mark hit = lanes.geometry().model().marks()[mark.mark];
    QTest::mouseClick(&lanes, Qt::LeftButton, {}, at);
    EXPECT_EQ(model->selectedExcerpt(), hit.excerpt);
    ASSERT_FALSE(backend->seeks.isEmpty());
    // The seek goes to the start of the passage, not to the time under the pointer, which here is
    // the middle of the mark.
    EXPECT_EQ(backend->seeks.last(), hit.start);
    EXPECT_TRUE(lanes.accessibleName().startsWith(QStringLiteral("Access: 1 moment in P1")));
}

TEST_F(ReadingViewTest, AddATranscriptAsksForFilesAndKeepsTheInterview)
{
    StudyFile study = readerStudy();
    study.interviews[1].transcript.reset();
    // The reason contains markup characters on purpose: the sentence must come back letter for
    // letter.
    study.interviews[1].status = InterviewStatus::couldNotTranscribe(QStringLiteral("<b>P2</b> & the rest"));
    int asked = 0;
    // Replacing the file chooser keeps a dialog from opening and counts the requests instead.
    NotTranscribedView::chooseFiles = [&](StudyModel &) { ++asked; };
    ReadingView &view = show(study, id(200));
    ASSERT_TRUE(view.notTranscribed());
    EXPECT_EQ(view.notTranscribed()->sentence(), QStringLiteral("<b>P2</b> & the rest"));
    view.notTranscribed()->addButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(model->interview(id(200)).has_value());
    view.notTranscribed()->removeButton()->click();
    // Remove only raises the sheet that asks about removing the interview.
    EXPECT_EQ(model->sheet(), StudySheet::removeInterview(id(200)));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

using namespace testing_support;

// The same page must survive the removal and fill itself again when undo restores the interview
// under its old id.
TEST_F(ReadingViewTest, AnInterviewRemovedLeavesThePageEmptyAndUndoBringsItBack)
{
    ReadingView &view = show();
    model->removeInterview(id(100));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.header(), nullptr);
    EXPECT_FALSE(shown(view.transcript()));
    EXPECT_FALSE(shown(view.audioBar()));
    stack.undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.header());
    EXPECT_TRUE(shown(view.transcript()));
    EXPECT_TRUE(shown(view.audioBar()));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

using namespace testing_support;

// Words heard at one moment keep their transcript order, across turns too,
// so that following along never jumps back.
TEST_F(ReadingViewTest, WordsWithOneStartStayInTranscriptOrder)
{
    StudyFile study = readerStudy();
    Transcript &transcript = *study.interviews[0].transcript;
    // A reference into the study, so the times set through it are in place before show() opens the
    // study.
    QList<TimedWord> &answer = *transcript.turns[1].words;
    answer[2].start = answer[3].start = answer[4].start = 126.0;
    // The later turn's first word starts with them.
    (*transcript.turns[3].words)[0].start = 126.0;
    ReadingView &view = show(study);
    QList<qsizetype> atOneStart;
    for (const TimedRange &timed : view.transcript()->coordinator()->timed()) {
        // Exact comparison is right here, as 126.0 was assigned as it stands and not calculated.
        if (timed.start == 126.0)
            atOneStart.append(timed.range.start);
    }
    // Three words of the answer and one of the later turn make four.
    ASSERT_EQ(atOneStart.size(), 4);
    EXPECT_TRUE(std::is_sorted(atOneStart.cbegin(), atOneStart.cend()));
    const QList<TimedRange> &all = view.transcript()->coordinator()->timed();
    // With a strict less-than, equal starts count as sorted; only a step back in time fails.
    EXPECT_TRUE(std::is_sorted(all.cbegin(), all.cend(), [](const TimedRange &a, const TimedRange &b) { return a.start < b.start; }));
}

} // namespace
} // namespace velmora
