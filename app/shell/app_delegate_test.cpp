/*
 * Drives the application's controller through launching, opening, closing, binning, finding and
 * quitting, and checks which windows and study controllers are left. A test sets the fixture's
 * inputs (recent, sample, tray, binFails), builds a delegate with make(), acts on it, and reads
 * the result from studies(), working() and the fixture's records: alerts, queued and quits. Inputs
 * that steer the launch have to be in place before didFinishLaunching(). There is one delegate at
 * a time, so a test that needs a second one resets the first. Delays run on the fixture's timers,
 * which a test moves forward by hand.
 */
#include "app/shell/app_delegate.h"

#include "app/shell/shell_settings.h"
#include "app/shell/study_window.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

using DelegateLaunch = DelegateTest;

// Where launching leads: the welcome window, the sample, or a saved study.
TEST_F(DelegateLaunch, OpensWhatTheFirstMatchingRuleChooses)
{
    // The first two ids share the start "ab" and the third begins with "cd", so a short --study
    // value can match two studies, one or none.
    const QUuid older = QUuid::fromString(QStringLiteral("{ab000000-0000-4000-8000-000000000001}"));
    const QUuid newer = QUuid::fromString(QStringLiteral("{ab000000-0000-4000-8000-000000000002}"));
    const QUuid other = QUuid::fromString(QStringLiteral("{cd000000-0000-4000-8000-000000000003}"));
    // Built once, outside the loop, so that its id can be compared with the id of the study that
    // opens.
    const StudyFile sampleStudy = [] {
        StudyFile file = study(QStringLiteral("Sample"), 4);
        file.isSample = true;
        return file;
    }();
    enum class Opens { welcome, sample, older, newer, other };
    // The launch rules in order, one step per row. "--study=AB" fits both older and newer, so the
    // more recent one opens; "--study=ff" fits none, and with the welcome turned off the launch
    // goes on to the most recent study, again newer. "--demo" stands beside "--welcome" to show
    // which of the two wins.
    const struct {
        const char *name;
        QStringList arguments;
        bool studies;
        std::optional<bool> showWelcome;
        Opens opens;
    } cases[] = {
        {"first launch, nothing saved", {}, false, std::nullopt, Opens::welcome},
        {"welcome turned off, nothing saved", {}, false, false, Opens::welcome},
        {"welcome by default", {}, true, std::nullopt, Opens::welcome},
        {"welcome turned off: most recent", {}, true, false, Opens::newer},
        {"demo wins over welcome", {"--demo", "--welcome"}, true, false, Opens::sample},
        {"study by a lower-case start", {"--study=cd"}, true, true, Opens::other},
        {"study start shared: most recent", {"--study=AB"}, true, true, Opens::newer},
        {"study start unmatched: next rule", {"--study=ff"}, true, false, Opens::newer},
        {"welcome option", {"--welcome"}, true, false, Opens::welcome},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the settings outlive a round. Left alone, a welcome choice made in one row
        // would decide the next.
        recent.clear();
        QSettings().clear();
        // Without a value the setting stays unwritten, which tests the default; that is a
        // different case from a stored false.
        if (c.showWelcome)
            ShellSettings::setShowWelcome(*c.showWelcome);
        // One reading of the clock serves all three studies, so their order is fixed: Newer 10
        // seconds ago, Older 20, Other 30. They are saved oldest first, the order in which real
        // use would leave them.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (c.studies) {
            save(study(QStringLiteral("Other"), 1, other), now.addSecs(-30));
            save(study(QStringLiteral("Older"), 1, older), now.addSecs(-20));
            save(study(QStringLiteral("Newer"), 1, newer), now.addSecs(-10));
        }
        sample = sampleStudy;
        AppDelegate &d = make(LaunchOptions::parse(QStringList{QStringLiteral("velmora")} + c.arguments));
        d.didFinishLaunching();
        // The null id stands for the welcome rows, which take the branch below that does not
        // compare ids.
        const QUuid expected = c.opens == Opens::sample  ? sampleStudy.id
                               : c.opens == Opens::older ? older
                               : c.opens == Opens::newer ? newer
                               : c.opens == Opens::other ? other
                                                         : QUuid();
        if (c.opens == Opens::welcome) {
            EXPECT_TRUE(welcomeShown());
            EXPECT_TRUE(d.studies().isEmpty());
        } else {
            // Comparing the whole key list also proves that no second study was opened along the
            // way.
            EXPECT_EQ(d.studies().keys(), QList<QUuid>{expected});
            EXPECT_FALSE(welcomeShown());
        }
        delegate.reset();
    }
}

// A staged study is a copy for show: it gets an id of its own, pretends to be at work, and must
// leave no trace in the studies folder.
TEST_F(DelegateLaunch, StagesTheSampleWithoutWritingOrProcessing)
{
    sample = study(QStringLiteral("Sample"), 4);
    sample->isSample = true;
    // A waiting interview would be queued in an ordinary opening. Here it has to turn into a
    // transcription shown at 0.62, with nothing in queued.
    sample->interviews[0].status = InterviewStatus::waiting();
    AppDelegate &d = make(LaunchOptions::parse({QStringLiteral("velmora"), QStringLiteral("--stage=import")}));
    d.didFinishLaunching();
    ASSERT_EQ(d.studies().size(), 1);
    StudyModel *model = d.studies().first().model;
    EXPECT_NE(model->file().id, sample->id);
    // The removed mark is what keeps the copy off the disk: a removed study is not written when
    // its window closes, nor kept among the working ones. The checks after the close below depend
    // on it.
    EXPECT_TRUE(model->isRemoved());
    EXPECT_EQ(model->file().interviews[0].status, InterviewStatus::transcribing(0.62));
    EXPECT_TRUE(queued.isEmpty());
    d.studies().first().window->close();
    EXPECT_TRUE(d.working().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DelegateLaunch, StagingWithoutASampleFallsToTheOtherRules)
{
    // No sample is set, so the staged copy cannot be built. The launch then tries the remaining
    // rules without an alert, whereas openSample() reports the same lack to the user.
    AppDelegate &d = make(LaunchOptions::parse({QStringLiteral("velmora"), QStringLiteral("--stage=import")}));
    d.didFinishLaunching();
    EXPECT_TRUE(welcomeShown());
    EXPECT_TRUE(alerts.isEmpty());
}

using DelegateStudies = DelegateTest;

TEST_F(DelegateStudies, AnUnreadableStudySaysWhatIsWrongAndWhereAndOpensNothing)
{
    const QUuid id = QUuid::createUuid();
    // The name has to match the one the delegate builds from the id, upper case and without
    // braces, or the test would meet a missing file instead of an unreadable one.
    const QString path = QDir(dir.path()).filePath(id.toString(QUuid::WithoutBraces).toUpper() + ".json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is well-formed JSON with a bad id, so the reading fails on the content and not on the
    // syntax.
    file.write(R"({"format":1,"id":"not a uuid"})");
    file.close();
    AppDelegate &d = make();
    d.open(id);
    // One alert adds two entries, its title and then its detail; the detail must name the file.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], "Velmora couldn't open this study.");
    EXPECT_TRUE(alerts[1].contains(QDir::toNativeSeparators(path))) << alerts[1].toStdString();
    EXPECT_TRUE(d.studies().isEmpty());
    alerts.clear();
    // An id with no file behind it takes the same way out, with the same title and no window.
    d.open(QUuid::createUuid());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], "Velmora couldn't open this study.");
    EXPECT_TRUE(d.studies().isEmpty());
}

TEST_F(DelegateStudies, ClosingKeepsOnlyWorkingStudiesAndShowsWelcomeWhenNoneIsLeft)
{
    AppDelegate &d = make();
    const StudyFile busy = study(QStringLiteral("Busy"), 1);
    const StudyFile idle = study(QStringLiteral("Idle"), 1);
    const StudyFile binned = study(QStringLiteral("Binned"), 1);
    for (const StudyFile &f : {busy, idle, binned})
        d.open(f);
    // Both studies are marked as working, but the second is also removed, and removal wins: when
    // their windows close, busy moves to working() while binned is dropped.
    modelOf(busy.id)->setProcessing(true);
    modelOf(binned.id)->setProcessing(true);
    modelOf(binned.id)->setRemoved(true);
    // Kept to show later that the same controller returns, not a new one read from the file.
    StudyModel *busyModel = modelOf(busy.id);

    d.studies().value(idle.id).window->close();
    d.studies().value(binned.id).window->close();
    // The window of the busy study is still open here, so the welcome window has no reason to
    // appear yet.
    EXPECT_FALSE(welcomeShown());
    d.studies().value(busy.id).window->close();
    EXPECT_TRUE(d.studies().isEmpty());
    EXPECT_EQ(d.working().keys(), QList<QUuid>{busy.id});
    EXPECT_TRUE(welcomeShown());
    // The idle study was written when its window closed; the binned one not.
    EXPECT_TRUE(QFile::exists(d.studyPath(idle.id)));
    EXPECT_FALSE(QFile::exists(d.studyPath(binned.id)));

    // The tray's open action brings the same controller back.
    d.bringForward();
    // Equal pointers mean that the running work and the window share one controller. A second one
    // for the same study would leave two writers on one file.
    EXPECT_EQ(modelOf(busy.id), busyModel);
    EXPECT_TRUE(d.working().isEmpty());
    EXPECT_FALSE(welcomeShown());
}

TEST_F(DelegateStudies, FinishedWorkingDropsOnlyThatModelAndQuitsWhenNothingIsShown)
{
    AppDelegate &d = make();
    const StudyFile busy = study(QStringLiteral("Busy"), 1);
    StudyModel *model = closeAllWhileWorking(busy);
    EXPECT_EQ(quits, 0) << "a study still works";

    // Same study and same path, but another object. The delegate has to compare the controller
    // itself: matching by id would drop the one that still works.
    StudyModel stranger(busy, d.studyPath(busy.id), timers);
    d.finishedWorking(stranger);
    EXPECT_EQ(d.working().size(), 1);
    d.finishedWorking(*model);
    EXPECT_TRUE(d.working().isEmpty());
    // With the last working study gone and no window shown, nothing is left to keep the
    // application running.
    EXPECT_EQ(quits, 1);
}

TEST_F(DelegateStudies, QuittingSavesTheStudiesInWindowsOnly)
{
    AppDelegate &d = make();
    const StudyFile open = study(QStringLiteral("Open"), 1);
    const StudyFile binned = study(QStringLiteral("Binned"), 1);
    const StudyFile working = study(QStringLiteral("Working"), 1);
    for (const StudyFile &f : {open, binned, working})
        d.open(f);
    modelOf(working.id)->setProcessing(true);
    d.studies().value(working.id).window->close();
    // Closing the window starts a write. It has to end before the file is removed, or it could put
    // the file back and look like a save made by willTerminate().
    d.working().value(working.id)->waitForWrites();
    QFile::remove(d.studyPath(working.id));
    // This study still has its window, so it is the removed mark alone that keeps it from being
    // saved at quit.
    modelOf(binned.id)->setRemoved(true);

    d.willTerminate();
    EXPECT_TRUE(QFile::exists(d.studyPath(open.id)));
    EXPECT_FALSE(QFile::exists(d.studyPath(binned.id)));
    EXPECT_FALSE(QFile::exists(d.studyPath(working.id)));
}

TEST_F(DelegateStudies, OpeningResumesOnlyUnfinishedStudiesAndNeverWhenStaged)
{
    // The two studies differ in their second interview: one still waits, the other has failed. A
    // failure counts as settled, so opening that study does not start it again.
    StudyFile waiting = study(QStringLiteral("Waiting"), 2);
    waiting.interviews[1].status = InterviewStatus::waiting();
    StudyFile done = study(QStringLiteral("Done"), 2);
    done.interviews[1].status = InterviewStatus::couldNotTranscribe(QStringLiteral("No sound."));
    make().open(waiting);
    delegate->open(done);
    EXPECT_EQ(queued, QList<QUuid>{waiting.id});
    // The delegate goes before the list is cleared, so the check below sees what the second
    // delegate queued and nothing else.
    delegate.reset();
    queued.clear();
    // The study is opened directly and is not the staged copy; the --stage option alone has to
    // hold back the processing.
    make(LaunchOptions::parse({QStringLiteral("velmora"), QStringLiteral("--stage=x")})).open(waiting);
    EXPECT_TRUE(queued.isEmpty());
}

TEST_F(DelegateStudies, OpeningAnOpenStudyBringsItForwardWithoutApplyingOptions)
{
    AppDelegate &d = make(LaunchOptions::parse({QStringLiteral("velmora"), QStringLiteral("--place=report")}));
    const StudyFile file = study(QStringLiteral("One"), 1);
    d.open(file);
    StudyModel *model = modelOf(file.id);
    EXPECT_EQ(model->place(), Place::report);
    // Moves away from the place given by the option. If the second open() applied the options
    // again, the study would jump back to the report and the researcher would lose their place.
    model->setPlace(Place::codebook);
    d.showWelcome();
    d.open(file);
    EXPECT_EQ(model->place(), Place::codebook);
    EXPECT_FALSE(welcomeShown());
}

TEST_F(DelegateStudies, WindowFramesAreKeptUnderTheStudyUnlessFilmingOrShooting)
{
    const StudyFile file = study(QStringLiteral("Framed"), 1);
    make().open(file);
    delegate->studies().first().window->resize(1300, 900);
    delegate->studies().first().window->close();
    // Frames are stored under "Study " and the id in upper case without braces. Changing this form
    // would lose the frames people already have.
    const QString key = QStringLiteral("Study ") + file.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_FALSE(QSettings().value(key).toByteArray().isEmpty());
    // The study was closed, so this makes a new window, and its size can come only from the stored
    // frame.
    delegate->open(file);
    EXPECT_EQ(delegate->studies().first().window->size(), QSize(1300, 900));
    delegate.reset();

    // The stored frame is still there, but under --shot the window has to take its fixed size, so
    // that pictures do not depend on earlier use.
    make(LaunchOptions::parse({QStringLiteral("velmora"), QStringLiteral("--shot")})).open(file);
    EXPECT_EQ(delegate->studies().first().window->size(), StudyWindow::contentSize);
}

using DelegateActions = DelegateTest;

TEST_F(DelegateActions, NewStudyReusesAnEmptyStudyButNeverTheSample)
{
    AppDelegate &d = make();
    // With no interviews the sample looks like an empty study that could be reused, so only its
    // isSample mark rules it out.
    StudyFile emptySample = study(QStringLiteral("Sample"), 0);
    emptySample.isSample = true;
    save(emptySample);
    d.newStudy();
    ASSERT_EQ(d.studies().size(), 1);
    const StudyFile made = d.studies().first().model->file();
    EXPECT_NE(made.id, emptySample.id);
    EXPECT_EQ(made.name, "Untitled study");
    EXPECT_EQ(made.setupFinished, false);
    EXPECT_TRUE(made.anonymise);
    // The file exists as soon as the study is made, before any edit.
    ASSERT_TRUE(QFile::exists(d.studyPath(made.id)));
    // The test puts the new study in the recent list itself. The second newStudy() can then find
    // it there, and the count stays at one.
    recent.prepend({made.id, made.name, 0, Date::now(), false});
    d.newStudy();
    EXPECT_EQ(d.studies().size(), 1) << "the empty study is brought forward";
}

TEST_F(DelegateActions, MovingToTheBinClosesAfterAMomentOrSaysItCouldNot)
{
    AppDelegate &d = make();
    // The ampersand checks that the name reaches the alert as typed, not escaped.
    const StudyFile file = study(QStringLiteral("Old & done"), 1);
    save(file);
    d.open(file.id);
    StudyModel *model = modelOf(file.id);
    // Work in progress would normally keep the controller after its window closes, so the empty
    // working() at the end proves that binning overrides it.
    model->setProcessing(true);

    binFails = true;
    d.moveToBin(*model);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], "Velmora couldn't move “Old & done” to the Bin.");
    EXPECT_EQ(alerts[1], "It's still here, unchanged. Try again, or check there's room on the disk.");
    EXPECT_FALSE(model->isRemoved());

    binFails = false;
    d.moveToBin(*model);
    EXPECT_TRUE(model->isRemoved());
    // The window closes 400 ms after the move: at 399 it is still open, and one more millisecond
    // closes it.
    timers->advance(std::chrono::milliseconds(399));
    EXPECT_EQ(d.studies().size(), 1);
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(d.studies().isEmpty());
    EXPECT_TRUE(d.working().isEmpty()) << "a binned study is not kept working";
    EXPECT_TRUE(welcomeShown());
}

TEST_F(DelegateActions, FindWithoutATranscriptOpensFindInStudyOnlyForFind)
{
    AppDelegate &d = make();
    d.find(TextFinder::Action::showFindInterface); // no study: nothing
    const StudyFile file = study(QStringLiteral("One"), 1);
    d.open(file);
    StudyModel *model = modelOf(file.id);
    // In the inbox no transcript is open to search. Stepping to the next match has nothing to act
    // on and is dropped, while the plain find command opens the search over the whole study.
    model->setPlace(Place::inbox);
    d.find(TextFinder::Action::nextMatch);
    EXPECT_FALSE(model->sheet());
    d.find(TextFinder::Action::showFindInterface);
    EXPECT_EQ(model->sheet(), StudySheet::plain(StudySheet::Kind::findInStudy));
}

TEST_F(DelegateActions, FindInAnOpenTranscriptAsksItsTextView)
{
    // Records the calls in order: 0 for collapsing the selection, otherwise the number of the
    // action.
    struct View : QWidget, TextFinder {
        QList<int> calls;
        void collapseSelectionToStart() override { calls.append(0); }
        void performFind(Action action) override { calls.append(int(action)); }
    };
    AppDelegate &d = make();
    const StudyFile file = study(QStringLiteral("One"), 1);
    d.open(file);
    StudyModel *model = modelOf(file.id);
    model->setOpenInterview(file.interviews[0].id);
    auto *view = new View;
    // The window takes ownership of the view, so the test does not delete it.
    d.studies().first().window->setCentralWidget(view);
    model->transcriptText = view;
    d.find(TextFinder::Action::showFindInterface);
    d.find(TextFinder::Action::previousMatch);
    // Opening the find bar collapses the selection first (0, then 1). Stepping to the previous
    // match adds only its own 3, because the search has to go on from the current selection.
    EXPECT_EQ(view->calls, (QList<int>{0, 1, 3}));
    EXPECT_FALSE(model->sheet());
}

TEST_F(DelegateActions, TheSampleThatCannotBeMadeIsReported)
{
    // No sample is set, so the fixture's error text becomes the detail of the alert.
    make().openSample();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], "Velmora couldn't open this study.");
    EXPECT_EQ(alerts[1], "The sample is missing.");
}

TEST_F(DelegateActions, TheWelcomeWindowIsMadeOnceAndQuitsWhenClosedAlone)
{
    AppDelegate &d = make();
    d.showWelcome();
    QMainWindow *first = d.welcomeWindow();
    EXPECT_EQ(first->windowTitle(), "Welcome to Velmora");
    first->close();
    // Lets queued events run before the count is read, so a quit that is asked for after the close
    // has finished is seen too.
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    d.showWelcome();
    // Closing hides the window and does not destroy it, so the pointer taken earlier is still
    // valid.
    EXPECT_EQ(d.welcomeWindow(), first);
    EXPECT_TRUE(welcomeShown());
}

TEST_F(DelegateActions, ASecondStartRaisesTheStudyWindowEvenWhenItIsCovered)
{
    AppDelegate &d = make();
    const StudyFile open = study(QStringLiteral("Open"), 1);
    d.open(open);
    QWidget *window = d.studies().value(open.id).window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Another application's window lies over it and has the focus.
    QWidget cover;
    cover.setGeometry(window->geometry());
    cover.show();
    cover.activateWindow();
    // The cover must really have the focus first. Otherwise the last check could pass without
    // reopen() doing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cover));

    d.reopen();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(welcomeShown());
}

TEST_F(DelegateActions, WithoutATrayTheWelcomeStaysWhileWorkRuns)
{
    // Installed before the delegate's, so it sees the quit after it.
    struct StopQuit : QObject {
        // Returning true stops the event here. Qt runs the filter installed last first, so the
        // delegate's own filter has already seen the quit by then.
        bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Quit; }
    } stopQuit;
    QCoreApplication::instance()->installEventFilter(&stopQuit);
    QEvent quit(QEvent::Quit);
    for (const bool hasTray : {false, true}) {
        SCOPED_TRACE(hasTray ? "a tray" : "no tray");
        // Set before make(), so that the delegate meets this tray state from its start.
        tray = hasTray;
        quits = 0;
        AppDelegate &d = make();
        StudyModel *model = closeAllWhileWorking(study(QStringLiteral("Busy"), 1));
        EXPECT_EQ(welcomeShown(), !hasTray) << "nothing would show the work";
        EXPECT_EQ(quits, 0);
        if (!hasTray) {
            // Quitting closes it all the same. The quit itself goes no
            // further than the delegate: it would end every later loop.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            // Work still runs, which would hold the welcome window open, but after the quit event
            // the delegate must let it close.
            d.welcomeWindow()->close();
            EXPECT_FALSE(welcomeShown());
            QCoreApplication::processEvents();
            d.showWelcome();
        }

        // Once the work is done the window closes like any other.
        d.finishedWorking(*model);
        // Without a tray the welcome window is still up, and closing it brings the quit. With a
        // tray nothing is shown, so finishedWorking() has already asked for it.
        if (!hasTray) {
            d.welcomeWindow()->close();
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(welcomeShown());
        EXPECT_EQ(quits, 1);
        delegate.reset();
    }
}

} // namespace
