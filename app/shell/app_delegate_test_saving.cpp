/*
 * Checks that an edit is not lost without the researcher's say when a study cannot be written, has
 * been changed by another program, or is open in a second process. The tests share one path:
 * rename() edits the study, 400 ms on the fixture's timers start the save, waitForWrites() lets it
 * end, and processEvents() brings its outcome back to the delegate. The delegate then puts a
 * question, which the fixture records in questions and buttons and passes to the test's answer.
 * What counts in the end is the file on disk, read back by name or by bytes.
 */
#include "app/shell/app_delegate.h"

#include "app/shell/study_window.h"
#include "app/shell/testing/delegate_fixture.h"
#include "app/study/study_model.h"
#include "app/study/study_writer.h"
#include "app/study/testing/failing_disk.h"
#include "core/test_support/small_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <gmock/gmock.h>


using namespace velmora;
using namespace velmora::testing_support;
using namespace std::chrono_literals;

namespace {

// Stands for any edit by the researcher. It goes through change(), so the save that follows is the
// one the application itself would make.
void rename(StudyModel &model, const QString &name)
{
    model.change(QStringLiteral("Rename Study"), std::nullopt, [&](StudyFile &s) { s.name = name; });
}

class DelegateSaving : public DelegateTest {
protected:
    void TearDown() override
    {
        // The disk is mended first, so that a save made during the teardown does not fail.
        m_disk.reset();
        DelegateTest::TearDown();
    }

    // The study saved and open, then renamed while its saves fail.
    StudyModel &openAndBreak(const StudyFile &file)
    {
        // Saved while the disk still works, so the file holds the old name and a later reading
        // shows whether the edit reached it.
        save(file);
        if (!delegate)
            make();
        delegate->open(file.id);
        StudyModel &model = *modelOf(file.id);
        // Saves fail for as long as this object lives; resetting m_disk makes room again.
        m_disk = std::make_unique<FailingDisk>();
        rename(model, QStringLiteral("Renamed while the disk is full"));
        // The save waits 400 ms after an edit. Without this step there would be no failed write
        // yet, and no problem to ask about.
        timers->advance(400ms);
        model.waitForWrites();
        QCoreApplication::processEvents();
        return model;
    }

    std::unique_ptr<FailingDisk> m_disk;
};

TEST_F(DelegateSaving, ClosingAStudyWhoseSaveFailsAsksAndKeepsItUntilTheResearcherChooses)
{
    // A null button means that the question is dismissed. onDisk is the name expected in the
    // study's own file once it is closed, and inCopy the name in the copy, or null where no copy
    // may exist. Saving a copy, for example, leaves "Before" in the study's file and puts the new
    // name in the copy.
    const struct {
        const char *name;
        const char *button;
        bool closes;
        const char *onDisk;
        const char *inCopy;
    } cases[] = {
        {"dismissed: the window stays", nullptr, false, "Before", nullptr},
        {"retry once there is room", "Retry", true, "Renamed while the disk is full", nullptr},
        {"a copy elsewhere", "Save a Copy…", true, "Before", "Renamed while the disk is full"},
        {"closed without saving", "Close Without Saving", true, "Before", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StudyFile file = study(QStringLiteral("Before"), 1);
        copyPath = dir.filePath(QStringLiteral("copy.json"));
        QFile::remove(copyPath);
        questions.clear();
        buttons.clear();
        StudyModel &model = openAndBreak(file);
        ASSERT_TRUE(model.saveProblem());
        answer = [&](const QString &, const QStringList &offered) {
            // Room appears while the question is still open, so the retry succeeds. The other
            // choices are made with the saves still failing.
            if (c.button == QStringLiteral("Retry"))
                m_disk.reset();
            // The index is looked up by label, so the answer does not depend on the order of the
            // buttons; -1 is a dismissal.
            return c.button ? int(offered.indexOf(QString::fromUtf8(c.button))) : -1;
        };

        delegate->studies().value(file.id).window->close();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], "Velmora couldn't save “Renamed while the disk is full”.");
        EXPECT_EQ(buttons[0], (QStringList{"Retry", "Save a Copy…", "Close Without Saving"}));
        EXPECT_EQ(delegate->studies().contains(file.id), !c.closes);
        // With the disk working and two minutes gone by, a save left pending by a closed study
        // would now land, and the reading below would find the new name where "Before" is
        // expected.
        m_disk.reset();
        timers->advance(2min);
        QCoreApplication::processEvents();
        if (delegate->studies().contains(file.id))
            modelOf(file.id)->waitForWrites();
        else
            EXPECT_EQ(StudyFile::load(delegate->studyPath(file.id)).name, QString::fromUtf8(c.onDisk));
        if (c.inCopy)
            EXPECT_EQ(StudyFile::load(copyPath).name, QString::fromUtf8(c.inCopy));
        else
            EXPECT_FALSE(QFile::exists(copyPath));
        delegate.reset();
    }
}

TEST_F(DelegateSaving, QuittingAsksAboutAStudyThatCannotBeSavedAndCanBeCancelled)
{
    const StudyFile file = study(QStringLiteral("Before"), 1);
    openAndBreak(file);
    // No answer is set, which counts as a dismissal: the quit is called off and the study stays
    // open, so the second quit() has to ask again.
    delegate->quit();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(delegate->studies().contains(file.id));

    answer = [](const QString &, const QStringList &offered) { return int(offered.indexOf("Close Without Saving")); };
    delegate->quit();
    EXPECT_EQ(quits, 1);
    // The last save at quit must respect the choice to close without saving.
    delegate->willTerminate();
    EXPECT_EQ(StudyFile::load(delegate->studyPath(file.id)).name, "Before");
}

TEST_F(DelegateSaving, ANewStudyTypedIntoOnARealFullDiskWaitsForRetry)
{
    SmallDisk disk(128);
    VELMORA_REQUIRE_MOUNT(disk);
    // Set before make(), so that the new study is written on the small disk.
    folder = disk.path();
    AppDelegate &d = make();
    d.newStudy();
    ASSERT_EQ(d.studies().size(), 1);
    StudyModel &model = *d.studies().first().model;
    const QString path = model.url();
    const QByteArray before = bytesOf(path);
    ASSERT_FALSE(before.isEmpty());

    // Filled only after the new study has its file, so it is the edit that fails and not the
    // creation.
    disk.fill();
    rename(model, QStringLiteral("Typed on a full disk"));
    timers->advance(400ms);
    model.waitForWrites();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.saveProblem());
    answer = [&](const QString &, const QStringList &offered) {
        // The question being asked is already counted. The first Retry therefore meets a full
        // disk, and the second finds the room freed here.
        if (questions.size() == 2)
            disk.free();
        return int(offered.indexOf("Retry"));
    };
    d.studies().first().window->close();
    // Retried once on the full disk, asked again, then retried with room.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(d.studies().isEmpty());
    EXPECT_EQ(StudyFile::load(path).name, "Typed on a full disk");
}

TEST_F(DelegateSaving, AStudyChangedOutsideIsNeverWrittenOverAndCanBeReloadedOrKept)
{
    for (const QString &choice : {QStringLiteral("Reload"), QStringLiteral("Keep as New Study")}) {
        SCOPED_TRACE(choice.toStdString());
        const StudyFile file = study(QStringLiteral("Mine"), 1);
        save(file);
        AppDelegate &d = make();
        d.open(file.id);
        StudyModel *model = modelOf(file.id);

        StudyFile theirs = file;
        theirs.name = QStringLiteral("Theirs");
        // Written past the delegate, as another program would do it, so the open controller does
        // not know of the new content.
        theirs.save(d.studyPath(file.id));
        const QByteArray theirBytes = bytesOf(d.studyPath(file.id));
        rename(*model, QStringLiteral("Mine, edited"));
        answer = [&](const QString &, const QStringList &offered) { return int(offered.indexOf(choice)); };
        timers->advance(400ms);
        model->waitForWrites();
        QCoreApplication::processEvents();
        // A second round, because handling the outcome of the save can itself queue further
        // events.
        QCoreApplication::processEvents();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], "“Mine, edited” was changed or removed outside Velmora.");
        EXPECT_EQ(buttons[0], (QStringList{"Keep as New Study", "Reload"}));
        // Whatever is chosen, the other program's file keeps its exact bytes.
        EXPECT_EQ(bytesOf(d.studyPath(file.id)), theirBytes);
        ASSERT_EQ(d.studies().size(), 1);
        const StudyModel *now = d.studies().first().model;
        if (choice == QStringLiteral("Reload")) {
            EXPECT_EQ(now->file().id, file.id);
            EXPECT_EQ(now->file().name, "Theirs");
        } else {
            // The researcher's version moves to a new id and a file of its own, and its name says
            // whose it is. The outside version keeps the old id.
            EXPECT_NE(now->file().id, file.id);
            EXPECT_EQ(now->file().name, "Mine, edited (your version)");
            EXPECT_EQ(StudyFile::load(d.studyPath(now->file().id)).name, "Mine, edited (your version)");
        }
        delegate.reset();
        questions.clear();
        buttons.clear();
    }
}

// The second Velmora of the test below: run in a process of its own.
TEST_F(DelegateTest, DISABLED_SecondCopyOpensTheStudy)
{
    // The parent test passes the folder and the study through the environment, since the two
    // processes share nothing else.
    folder = qEnvironmentVariable("VELMORA_SECOND_FOLDER");
    AppDelegate &d = make();
    d.open(QUuid::fromString(qEnvironmentVariable("VELMORA_SECOND_STUDY")));
    // The parent reads these lines from the output: "open:0" for a refusal, "open:1" for a study
    // that opened.
    printf("open:%d\n", int(d.studies().size()));
    for (const QString &alert : std::as_const(alerts))
        printf("alert:%s\n", alert.toUtf8().constData());
    if (!d.studies().isEmpty())
        rename(*d.studies().first().model, QStringLiteral("Written by the second copy"));
    fflush(stdout);
}

TEST_F(DelegateSaving, ASecondVelmoraOnTheSameStudyIsRefusedWhileTheFirstHasItOpen)
{
    const StudyFile file = study(QStringLiteral("First"), 1);
    save(file);
    AppDelegate &d = make();
    // A lock left by a process that died is taken over.
    {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        ASSERT_TRUE(gone.waitForStarted());
        // Read while the process is known to have started, because QProcess gives 0 once it has
        // ended.
        const qint64 pid = gone.processId();
        ASSERT_TRUE(gone.waitForFinished());
        QFile lock(d.studyPath(file.id) + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The form QLockFile reads: process id, application name and host name, one to a line. The
        // host has to be this one, as a process id can be checked only on its own machine.
        lock.write(QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }
    d.open(file.id);
    ASSERT_TRUE(d.studies().contains(file.id));
    rename(*modelOf(file.id), QStringLiteral("Edited by the first copy"));
    // Waits for the write, so the second process reads the new name from the file and can use it
    // in its refusal.
    ASSERT_EQ(modelOf(file.id)->saveAndWait(), StudyWriter::Outcome::written);
    const QByteArray firstBytes = bytesOf(d.studyPath(file.id));

    // Runs this same test program again with just the disabled test, and returns what it printed.
    // A real second process is needed because one process has one delegate.
    const auto second = [&] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMORA_SECOND_FOLDER"), folder);
        environment.insert(QStringLiteral("VELMORA_SECOND_STUDY"), file.id.toString());
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=DelegateTest.DISABLED_SecondCopyOpensTheStudy")});
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString refused = second();
    EXPECT_THAT(refused.toStdString(), testing::HasSubstr("open:0"));
    EXPECT_THAT(refused.toStdString(),
                testing::HasSubstr("alert:Velmora couldn't open “Edited by the first copy”: another copy of "
                                   "Velmora has it open."));
    // The second copy would have renamed the study had it got in, so equal bytes show that it
    // wrote nothing.
    EXPECT_EQ(bytesOf(d.studyPath(file.id)), firstBytes);

    // Once the first closes the study, the second may have it.
    d.studies().value(file.id).window->close();
    // Closing kept the first copy's edit and gave up the lock, so the second run can open the
    // study.
    EXPECT_EQ(StudyFile::load(d.studyPath(file.id)).name, "Edited by the first copy");
    EXPECT_THAT(second().toStdString(), testing::HasSubstr("open:1"));
}

} // namespace
