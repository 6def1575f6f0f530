#include "app/study/study_model.h"

#include "app/study/testing/study_model_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;
using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void retitle(StudyModel &model, const QString &name)
{
    model.change(QStringLiteral("Rename Study"), std::nullopt, [&](StudyFile &s) { s.name = name; });
}

} // namespace

TEST_F(StudyModelTest, AChangeThatLeavesTheStudyEqualLeavesNoTrace)
{
    open();
    const StudyFile before = model->file();
    QSignalSpy changed(model.get(), &StudyModel::fileChanged);
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.what = QStringLiteral("themeAdded");
    model->change(QStringLiteral("Nothing"), event, [](StudyFile &s) { s.name = s.name; });
    model->keep(id(999));          // no such excerpt
    model->renameTheme(QStringLiteral("T-NONE"), QStringLiteral("x"), QString());
    model->setQuestion(model->file().question);
    model->setRole(id(100), QString());
    pass(1s);
    EXPECT_EQ(model->file(), before);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(StudyModelTest, AChangeRecordsItsEventRegistersOneStepAndSaves)
{
    open();
    model->setBetterTheme({{id(2), QStringLiteral("T-COST")}});

    // A transcript edit leaves the codebook, and so the better themes, alone.
    model->change(QStringLiteral("Correct Turn"), std::nullopt,
                  [](StudyFile &s) { s.interviews[0].transcript->turns[1].text = QStringLiteral("I slept."); });
    EXPECT_EQ(model->betterTheme().size(), 1);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().last().who, QStringLiteral("researcher"));
    EXPECT_EQ(history().last().what, QStringLiteral("other"));
    EXPECT_EQ(history().last().name, QStringLiteral("Correct Turn"));
    EXPECT_EQ(history().last().codebookVersion, 3);

    const QString theme = model->addTheme(QStringLiteral("Sleep"), QString());
    EXPECT_TRUE(model->betterTheme().isEmpty());
    EXPECT_EQ(history().last().what, QStringLiteral("themeAdded"));
    EXPECT_EQ(history().last().theme, theme);
    EXPECT_EQ(history().last().codebookVersion, 4);

    // The event keeps its own name; the Undo menu shows the action's.
    StudyEvent named;
    named.id = QUuid::createUuid();
    named.who = QStringLiteral("researcher");
    named.what = QStringLiteral("memo");
    named.name = QStringLiteral("Memo of P1");
    model->change(QStringLiteral("Edit Memo"), named, [](StudyFile &s) { s.interviews[0].role = QStringLiteral("Nurse"); });
    EXPECT_EQ(history().last().name, QStringLiteral("Memo of P1"));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Memo"));
    EXPECT_EQ(stack.count(), 3);

    pass(400ms);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk(), model->file());
}

TEST_F(StudyModelTest, ChangesInABurstWriteOnceAfterTheLast)
{
    open();
    retitle(*model, QStringLiteral("One"));
    pass(100ms);
    retitle(*model, QStringLiteral("Two"));
    pass(399ms);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(QFile::exists(path()));
    pass(1ms);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk()->name, QStringLiteral("Two"));
    pass(10s);
    EXPECT_EQ(writes, 1);
}

TEST_F(StudyModelTest, ABurstOfSavesLeavesTheLastValueOnDisk)
{
    open();
    for (int i = 0; i < 20; ++i) {
        model->setFile([&] {
            StudyFile s = model->file();
            s.name = QStringLiteral("Name %1").arg(i);
            return s;
        }());
        model->saveNow();
    }
    settle();
    EXPECT_EQ(onDisk()->name, QStringLiteral("Name 19"));
    EXPECT_FALSE(model->saveProblem());
    // Every save reports, whether written or folded into a later one.
    EXPECT_EQ(writes, 20);
}

TEST_F(StudyModelTest, UndoKeepsTheWorkOfProcessingThatFinishedSince)
{
    StudyFile study = smallStudy();
    study.interviews[1].status = InterviewStatus::transcribing(0.5);
    study.interviews[1].transcript.reset();
    study.interviews[1].excerpts.clear();
    open(study);
    model->keep(id(1));
    ASSERT_EQ(stack.undoText(), QStringLiteral("Keep"));

    // Processing finishes the second interview, with no undo step.
    StudyFile done = model->file();
    done.interviews[1] = smallStudy().interviews[1];
    model->setFile(done);
    StudyEvent transcribed;
    transcribed.id = QUuid::createUuid();
    transcribed.who = QStringLiteral("appleOnDevice");
    transcribed.what = QStringLiteral("transcribed");
    model->record(transcribed);
    model->saveNow();
    settle();

    stack.undo();
    const StudyFile &undone = model->file();
    EXPECT_EQ(undone.interviews[0].excerpts[0], smallStudy().interviews[0].excerpts[0]);
    EXPECT_EQ(undone.interviews[1], smallStudy().interviews[1]);
    ASSERT_EQ(history().size(), 3);
    EXPECT_EQ(history()[1].what, QStringLiteral("transcribed"));
    EXPECT_EQ(history()[2].what, QStringLiteral("undone"));
    EXPECT_EQ(history()[2].name, QStringLiteral("Keep"));
    EXPECT_FALSE(history()[2].codebookVersion);

    stack.redo();
    EXPECT_EQ(model->file().interviews[0].excerpts[0].state, ExcerptState::kept);
    EXPECT_EQ(model->file().interviews[1], smallStudy().interviews[1]);
    EXPECT_EQ(history().last().what, QStringLiteral("redone"));
    EXPECT_EQ(history().last().name, QStringLiteral("Keep"));

    // Back and forth again: the same step keeps working.
    stack.undo();
    EXPECT_EQ(model->file().interviews[0].excerpts[0].state, ExcerptState::suggested);
    pass(400ms);
    EXPECT_EQ(onDisk(), model->file());
}

TEST_F(StudyModelTest, AChangeWithoutAnUndoStackStandsAndSaves)
{
    open();
    model->setUndoManager(nullptr);
    model->keep(id(1));
    EXPECT_EQ(model->file().interviews[0].excerpts[0].state, ExcerptState::kept);
    EXPECT_EQ(history().size(), 1);
    EXPECT_EQ(stack.count(), 0);
    pass(400ms);
    EXPECT_EQ(writes, 1);
}

TEST_F(StudyModelTest, AFailedSaveShowsTheMessageRetriesOnceAMinuteAndLosesNothing)
{
    open();
    model->saveNow();
    settle();
    const QByteArray saved = bytesOf(path());
    ASSERT_FALSE(saved.isEmpty());

    // The folder gives way to a plain file: a write fails even for root.
    const QString aside = dir.filePath(QStringLiteral("Studies aside"));
    ASSERT_TRUE(QDir().rename(studiesFolder(), aside));
    {
        QFile blocker(studiesFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    retitle(*model, QStringLiteral("Edited while failing"));
    pass(400ms);
    EXPECT_EQ(model->saveProblem(),
              QStringLiteral("Velmora couldn't save this study. Check there's room on the disk; it keeps trying."));
    EXPECT_TRUE(model->retryingSave());
    EXPECT_EQ(timers->waiting(), 1);

    // A second failure within the minute starts no second retry.
    model->keep(id(1));
    pass(400ms);
    EXPECT_EQ(timers->waiting(), 1);
    EXPECT_EQ(bytesOf(aside + QLatin1Char('/') + QFileInfo(path()).fileName()), saved);

    // The retry fails too and waits again.
    pass(60s);
    EXPECT_TRUE(model->saveProblem());
    EXPECT_EQ(timers->waiting(), 1);

    ASSERT_TRUE(QFile::remove(studiesFolder()));
    ASSERT_TRUE(QDir().rename(aside, studiesFolder()));
    pass(60s);
    EXPECT_FALSE(model->saveProblem());
    EXPECT_FALSE(model->retryingSave());
    EXPECT_EQ(timers->waiting(), 0);
    const std::optional<StudyFile> disk = onDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->name, QStringLiteral("Edited while failing"));
    EXPECT_EQ(disk->interviews[0].excerpts[0].state, ExcerptState::kept);
    EXPECT_EQ(*disk, model->file());
}

TEST_F(StudyModelTest, AStudyInTheBinIsNeverWrittenAgain)
{
    open();
    model->saveNow();
    settle();
    const QByteArray saved = bytesOf(path());

    // A retry waiting from an earlier failure, and a delayed save.
    const QString aside = dir.filePath(QStringLiteral("aside"));
    ASSERT_TRUE(QDir().rename(studiesFolder(), aside));
    QFile(studiesFolder()).open(QIODevice::WriteOnly);
    retitle(*model, QStringLiteral("Failing"));
    pass(400ms);
    ASSERT_TRUE(model->retryingSave());
    ASSERT_TRUE(QFile::remove(studiesFolder()));
    ASSERT_TRUE(QDir().rename(aside, studiesFolder()));

    retitle(*model, QStringLiteral("After the Bin"));
    model->setRemoved(true);
    EXPECT_TRUE(model->isRemoved());
    pass(2min);
    model->saveNow();
    settle();
    EXPECT_EQ(bytesOf(path()), saved);
}

TEST_F(StudyModelTest, AReleasedControllerIsNeitherSavedNorLive)
{
    open();
    EXPECT_EQ(StudyModel::live(id(10)), model.get());
    retitle(*model, QStringLiteral("Unsaved"));
    model.reset();
    timers->advance(1s);
    EXPECT_FALSE(QFile::exists(studiesFolder() + QStringLiteral("/00000000-0000-4000-8000-000000000010.json")));
    EXPECT_EQ(StudyModel::live(id(10)), nullptr);
    // Its step on the window's stack now does nothing.
    stack.undo();
}

TEST_F(StudyModelTest, ClosingWaitsForTheWriteItAskedFor)
{
    open();
    retitle(*model, QStringLiteral("Closed"));
    model->saveNow();
    const QString file = path();
    model.reset();
    EXPECT_EQ(StudyFile::load(file).name, QStringLiteral("Closed"));
}

TEST(StudyModelCreation, FillsTheHistoryStartAndOpensWhereTheStudyWants)
{
    const Date created{600000000};
    const struct {
        const char *name;
        bool interviews;
        bool history;
        std::optional<Date> since;
        std::optional<Date> expected; // absent: about now
    } cases[] = {
        {"new study takes its creation date", false, false, std::nullopt, created},
        {"empty history counts as none", false, true, std::nullopt, created},
        {"interviews: now", true, false, std::nullopt, std::nullopt},
        {"a start is kept", true, true, Date{650000000}, Date{650000000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudyFile study = smallStudy();
        study.created = created;
        if (!c.interviews)
            study.interviews.clear();
        study.history = c.history ? std::optional<QList<StudyEvent>>(QList<StudyEvent>{}) : std::nullopt;
        study.historySince = c.since;
        const double before = Date::now().secondsSince2001;
        StudyModel model(study, QStringLiteral("/nonexistent/x.json"));
        ASSERT_TRUE(model.file().historySince);
        if (c.expected)
            EXPECT_EQ(*model.file().historySince, *c.expected);
        else
            EXPECT_GE(model.file().historySince->secondsSince2001, before);
    }

    StudyFile sample = smallStudy();
    sample.isSample = true;
    StudyModel model(sample, QStringLiteral("/nonexistent/x.json"));
    EXPECT_EQ(model.place(), Place::sessions);
    EXPECT_EQ(model.openInterview(), id(100));
    EXPECT_EQ(model.currentFinding(), id(300));
    EXPECT_FALSE(model.sheet());
    EXPECT_FALSE(model.showPalette());

    StudyFile plain = smallStudy();
    plain.report.findings.clear();
    StudyModel other(plain, QStringLiteral("/nonexistent/y.json"));
    EXPECT_FALSE(other.openInterview());
    EXPECT_FALSE(other.currentFinding());
}

TEST(StudyModelWindowState, NotifiesOnRealChangesOnlyButSheetsAndFindsEveryTime)
{
    StudyModel model(smallStudy(), QStringLiteral("/nonexistent/x.json"));
    QSignalSpy place(&model, &StudyModel::placeChanged);
    QSignalSpy palette(&model, &StudyModel::paletteQueryChanged);
    QSignalSpy sheet(&model, &StudyModel::sheetChanged);
    QSignalSpy find(&model, &StudyModel::pendingFindChanged);
    QSignalSpy file(&model, &StudyModel::fileChanged);
    model.setPlace(Place::sessions);
    model.setPlace(Place::report);
    model.setPlace(Place::report);
    model.setPaletteQuery(QStringLiteral("cost"));
    model.setPaletteQuery(QStringLiteral("cost"));
    model.setSheet(StudySheet::plain(StudySheet::Kind::journal));
    model.setSheet(StudySheet::plain(StudySheet::Kind::journal));
    model.setPendingFind(PendingFind{id(100), 2, 0, 3});
    model.setPendingFind(PendingFind{id(100), 2, 0, 3});
    model.setFile(model.file());
    EXPECT_EQ(place.count(), 1);
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(sheet.count(), 2);
    EXPECT_EQ(find.count(), 2);
    EXPECT_EQ(file.count(), 0);
}

TEST(StudySheet, IdentityTexts)
{
    const QUuid interview = QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    const struct {
        StudySheet sheet;
        const char *id;
    } cases[] = {
        {StudySheet::newTheme(), "newTheme"},
        {StudySheet::newTheme(interview), "newTheme"},
        {StudySheet::renameTheme(QStringLiteral("T1")), "renameT1"},
        {StudySheet::mergeThemes(QStringLiteral("T1")), "mergeT1"},
        {StudySheet::nameSpeakers(interview), "speakers0A1B2C3D-0000-4000-8000-00000000ABCD"},
        {StudySheet::interviewRole(interview), "role0A1B2C3D-0000-4000-8000-00000000ABCD"},
        {StudySheet::removeInterview(interview), "remove0A1B2C3D-0000-4000-8000-00000000ABCD"},
        {StudySheet::themeMemo(QStringLiteral("T1")), "memoT1"},
        {StudySheet::interviewMemo(interview), "memo0A1B2C3D-0000-4000-8000-00000000ABCD"},
        {StudySheet::plain(StudySheet::Kind::moveToBin), "bin"},
        {StudySheet::plain(StudySheet::Kind::exportStudy), "export"},
        {StudySheet::plain(StudySheet::Kind::whereThemesRun), "whereThemesRun"},
        {StudySheet::plain(StudySheet::Kind::findInStudy), "find"},
        {StudySheet::plain(StudySheet::Kind::journal), "journal"},
        {StudySheet::plain(StudySheet::Kind::methodsRecord), "methods"},
        {StudySheet::plain(StudySheet::Kind::namesAndTerms), "terms"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.sheet.id(), QString::fromLatin1(c.id));
    }
}

TEST(StudyWindowEnums, RawValuesRoundTripAndNothingElseReads)
{
    EXPECT_EQ(allPlaces(), (QList<Place>{Place::inbox, Place::sessions, Place::codebook, Place::report}));
    for (Place place : allPlaces())
        EXPECT_EQ(placeFromRawValue(rawValue(place)), place);
    EXPECT_EQ(rawValue(Place::codebook), QStringLiteral("codebook"));
    EXPECT_FALSE(placeFromRawValue(QStringLiteral("Inbox")));
    EXPECT_EQ(inboxTabFromRawValue(QStringLiteral("worthALook")), InboxTab::worthALook);
    EXPECT_FALSE(inboxTabFromRawValue(QStringLiteral("worth a look")));
    EXPECT_EQ(codebookModeFromRawValue(QStringLiteral("whereItComesUp")), CodebookMode::whereItComesUp);
    EXPECT_FALSE(codebookModeFromRawValue(QString()));
}
