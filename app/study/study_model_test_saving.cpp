#include "app/study/study_model.h"

#include "app/study/study_writer.h"
#include "app/study/testing/failing_disk.h"
#include "app/study/testing/study_model_fixture.h"
#include "core/test_support/small_disk.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gmock/gmock.h>


using namespace velmora;
using namespace velmora::testing_support;
using namespace std::chrono_literals;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void retitle(StudyModel &model, const QString &name)
{
    model.change(QStringLiteral("Rename Study"), std::nullopt, [&](StudyFile &s) { s.name = name; });
}

using StudySaving = StudyModelTest;

TEST_F(StudySaving, AFailedWriteIsNeverTakenForASaveAndTheFileStaysWhole)
{
    StudyFile study = smallStudy();
    open(study);
    model->saveNow();
    settle();
    const QByteArray saved = bytesOf(path());
    ASSERT_FALSE(saved.isEmpty());
    model.reset();

    {
        // A controller opened while the disk is full.
        const FailingDisk full;
        open(study);
        retitle(*model, QStringLiteral("Typed on a full disk"));
        pass(400ms);
        EXPECT_EQ(model->saveProblem(),
                  QStringLiteral("Velmora couldn't save this study. Check there's room on the disk; it keeps trying."));
        EXPECT_THAT(model->saveFailure().toStdString(), testing::HasSubstr("No space left on device"));
        EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::failed);
        EXPECT_EQ(bytesOf(path()), saved);
    }
    // Room again: the retry writes what was typed.
    pass(60s);
    EXPECT_FALSE(model->saveProblem());
    EXPECT_TRUE(model->saveFailure().isEmpty());
    EXPECT_EQ(onDisk()->name, QStringLiteral("Typed on a full disk"));
}

TEST_F(StudySaving, OnARealFullDiskTheStudyKeepsItsFileAndItsEdits)
{
    SmallDisk disk;
    VELMORA_REQUIRE_MOUNT(disk);
    StudyFile study = smallStudy();
    const QString file = disk.filePath(QStringLiteral("study.json"));
    model = std::make_unique<StudyModel>(study, file, timers);
    model->setUndoManager(&stack);
    model->saveNow();
    settle();
    const QByteArray saved = bytesOf(file);
    ASSERT_FALSE(saved.isEmpty());

    disk.fill();
    retitle(*model, QStringLiteral("Typed on a full disk"));
    pass(400ms);
    EXPECT_TRUE(model->saveProblem());
    EXPECT_EQ(bytesOf(file), saved);

    disk.free();
    EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::written);
    EXPECT_FALSE(model->saveProblem());
    EXPECT_EQ(StudyFile::load(file).name, QStringLiteral("Typed on a full disk"));
}

TEST_F(StudySaving, EditsThatNeverPauseAreWrittenAtMostTwoSecondsBehind)
{
    open();
    model->saveNow();
    settle();
    writes = 0;
    // An edit every 300 ms for 5 s: the pause-based save alone would wait
    // for the end.
    // Edit n is made at (n - 1) * 300 ms.
    QStringList written;
    QObject::connect(model.get(), &StudyModel::saveFinished, [&] { written.append(onDisk()->name); });
    for (int i = 1; i <= 17; ++i) {
        retitle(*model, QStringLiteral("Edit %1").arg(i));
        pass(300ms);
    }
    // At 2 s the study as it stood then, and 2 s after the next edit again.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Edit 7"), QStringLiteral("Edit 14")}));
    pass(400ms);
    EXPECT_EQ(written.last(), QStringLiteral("Edit 17"));
}

TEST_F(StudySaving, AStudyIsWrittenOnlyWhenItChanged)
{
    StudyFile study = smallStudy();
    study.historySince.reset();
    open(study);
    model->saveNow();
    settle();
    const QString file = path();
    model.reset();

    // Reopened from its file, as the delegate does, and saved with no edit.
    open(StudyFile::load(file));
    const QFileInfo before(path());
    const QDateTime modified = before.lastModified();
    model->saveNow();
    EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::unchanged);
    settle();
    EXPECT_EQ(QFileInfo(path()).lastModified(), modified);

    retitle(*model, QStringLiteral("Renamed"));
    EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::written);
    EXPECT_EQ(onDisk()->name, QStringLiteral("Renamed"));
}

TEST_F(StudySaving, AFileChangedOrRemovedByAnotherProgramIsNeverWrittenOver)
{
    const struct {
        const char *name;
        std::function<void(const QString &)> meddle;
    } cases[] = {
        {"changed", [](const QString &file) { writeBytes(file, "{\"theirs\":true}"); }},
        {"removed", [](const QString &file) { QFile::remove(file); }},
        {"replaced by the study as another copy saved it",
         [](const QString &file) {
             StudyFile other = StudyFile::load(file);
             other.name = QStringLiteral("Renamed by the other copy");
             other.save(file);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        model->saveNow();
        settle();
        QSignalSpy conflicts(model.get(), &StudyModel::saveConflict);

        c.meddle(path());
        const QByteArray theirs = bytesOf(path());
        const bool existed = QFile::exists(path());
        retitle(*model, QStringLiteral("Mine"));
        pass(400ms);
        EXPECT_EQ(model->saveProblem(), StudyModel::conflictLine());
        EXPECT_TRUE(model->hasConflict());
        EXPECT_EQ(conflicts.count(), 1);
        EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::conflict);
        EXPECT_EQ(QFile::exists(path()), existed);
        EXPECT_EQ(bytesOf(path()), theirs);
        // No retry: the same file would be found again.
        EXPECT_FALSE(model->retryingSave());
        EXPECT_EQ(conflicts.count(), 1);
        EXPECT_EQ(model->file().name, QStringLiteral("Mine"));
        const QString file = path();
        model.reset();
        QFile::remove(file);
    }
}

TEST_F(StudySaving, AStudyOfANewerFormatIsShownButNeverWritten)
{
    StudyFile study = smallStudy();
    study.format = 2;
    study.save(studiesFolder() + QStringLiteral("/newer.json"));
    const QString file = studiesFolder() + QStringLiteral("/newer.json");
    const QByteArray stored = bytesOf(file);
    model = std::make_unique<StudyModel>(StudyFile::load(file), file, timers);
    model->setUndoManager(&stack);
    EXPECT_TRUE(model->isReadOnly());
    EXPECT_EQ(model->saveProblem(), StudyModel::readOnlyLine());

    // Closing with no edit writes nothing and asks nothing.
    EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::unchanged);
    retitle(*model, QStringLiteral("Edited here"));
    pass(400ms);
    EXPECT_EQ(model->saveAndWait(), StudyWriter::Outcome::readOnly);
    EXPECT_EQ(bytesOf(file), stored);
    EXPECT_EQ(model->saveProblem(), StudyModel::readOnlyLine());
}

} // namespace
