#include "app/study/study_library.h"

#include "core/study/encoding_error.h"
#include "core/study/platform_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace velmora;

namespace {

// Runs on the test mode's own data folder and settings, emptied first. Each
// test process takes a data folder of its own: ctest runs tests side by side.
class StudyLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_applicationName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(m_applicationName + QLatin1Char('-') +
                                             QString::number(QCoreApplication::applicationPid()));
        clear();
    }
    void TearDown() override
    {
        clear();
        QCoreApplication::setApplicationName(m_applicationName);
    }
    static void clear()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QSettings().remove(QLatin1String(StudyLibrary::sampleVersionKey));
    }

    static StudyFile study(const QString &name, int interviews = 0, bool isSample = false)
    {
        QList<InterviewRecord> records;
        for (int i = 0; i < interviews; ++i)
            records.append(InterviewRecord{QUuid::createUuid(), QStringLiteral("P%1").arg(i + 1), {}, {}, {}, {}, {},
                                           InterviewStatus::ready(), {}, {}, {}, {}, {}, {}});
        return StudyFile(QUuid::createUuid(), name, QStringLiteral("Why?"), QStringLiteral("en"), Date{700000000},
                         Codebook{}, records, ReportDraft{}, false, {}, isSample, std::nullopt);
    }
    // Saves the study in the library with the given modification time.
    static void store(const StudyFile &study, const QDateTime &modified)
    {
        study.save(StudyLibrary::file(study.id));
        QFile file(StudyLibrary::file(study.id));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(StudyLibrary::folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QStringList folderContents()
    {
        return QDir(StudyLibrary::folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QList<QString> names(const QList<StudyLibrary::Entry> &entries)
    {
        QList<QString> list;
        for (const StudyLibrary::Entry &e : entries)
            list.append(e.name);
        return list;
    }
    static int sampleVersion() { return QSettings().value(QLatin1String(StudyLibrary::sampleVersionKey), 0).toInt(); }

    const QDateTime day = QDateTime(QDate(2026, 3, 6), QTime(12, 0), Qt::UTC);

private:
    QString m_applicationName;
};

TEST_F(StudyLibraryTest, TheFolderIsStudiesInTheDataFolderMadeOnFirstUse)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Studies");
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(StudyLibrary::folder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    const QUuid id(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    EXPECT_EQ(StudyLibrary::file(id), expected + QStringLiteral("/0A1B2C3D-0000-4000-8000-00000000ABCD.json"));
    EXPECT_TRUE(StudyLibrary::recent().isEmpty());
}

TEST_F(StudyLibraryTest, RecentListsEveryStudyFileNewestFirst)
{
    const StudyFile old = study(QStringLiteral("Old"), 2), middle = study(QStringLiteral("Middle")),
                    sample = study(QStringLiteral("Sample"), 4, true);
    store(middle, day.addDays(1));
    store(old, day);
    store(sample, day.addDays(2));
    const QList<StudyLibrary::Entry> entries = StudyLibrary::recent();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (StudyLibrary::Entry{sample.id, QStringLiteral("Sample"), 4, Date::fromDateTime(day.addDays(2)), true,
                                              StudyLibrary::file(sample.id)}));
    EXPECT_EQ(entries[1].name, QStringLiteral("Middle"));
    EXPECT_EQ(entries[2], (StudyLibrary::Entry{old.id, QStringLiteral("Old"), 2, Date::fromDateTime(day), false,
                                              StudyLibrary::file(old.id)}));
}

TEST_F(StudyLibraryTest, RecentLeavesOutAndNeverTouchesWhatIsNotAStudyFile)
{
    const StudyFile listed = study(QStringLiteral("Listed"));
    store(listed, day);
    const QByteArray valid = listed.encode();
    const struct {
        const char *name;
        QByteArray bytes;
    } others[] = {
        {"CAPITALS.JSON", valid},
        {"backup.json.bak", valid},
        {"json", valid},
        {"empty.json", QByteArray()},
        {"damaged.json", valid.left(valid.size() / 2)},
        {"foreign.json", QByteArrayLiteral("{\"hello\":\"world\"}")},
        {"not-json.json", QByteArrayLiteral("\x89PNG\r\n")},
    };
    for (const auto &o : others)
        write(QString::fromLatin1(o.name), o.bytes);
    QDir(StudyLibrary::folder()).mkdir(QStringLiteral("folder.json"));

    EXPECT_EQ(names(StudyLibrary::recent()), QList<QString>{QStringLiteral("Listed")});
    for (const auto &o : others) {
        SCOPED_TRACE(o.name);
        QFile file(StudyLibrary::folder() + QLatin1Char('/') + QString::fromLatin1(o.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), o.bytes);
    }
}

TEST_F(StudyLibraryTest, StudiesOfTheSameDateKeepTheFoldersListingOrder)
{
    QList<QString> listing;
    for (const char *name : {"One", "Two", "Three", "Four"})
        store(study(QString::fromLatin1(name)), day);
    store(study(QStringLiteral("Newer")), day.addSecs(1));
    for (const QFileInfo &item : QDir(StudyLibrary::folder()).entryInfoList(QDir::Files, QDir::Unsorted))
        listing.append(StudyFile::load(item.filePath()).name);
    listing.removeAll(QStringLiteral("Newer"));
    listing.prepend(QStringLiteral("Newer"));
    EXPECT_EQ(names(StudyLibrary::recent()), listing);
}

TEST_F(StudyLibraryTest, AStoredSampleOfTheCurrentVersionIsReturnedAsItIs)
{
    QSettings().setValue(QLatin1String(StudyLibrary::sampleVersionKey), 2);
    const StudyFile stored = study(QStringLiteral("Sample"), 4, true);
    store(stored, day);
    const QStringList before = folderContents();

    EXPECT_EQ(StudyLibrary::sample(), StudyFile::load(StudyLibrary::file(stored.id)));
    EXPECT_EQ(folderContents(), before);
    EXPECT_EQ(QFileInfo(StudyLibrary::file(stored.id)).lastModified().toUTC(), day);
}

TEST_F(StudyLibraryTest, AnOlderSampleIsReplacedByANewOneSavedUnderItsOwnId)
{
    QSettings().setValue(QLatin1String(StudyLibrary::sampleVersionKey), 1);
    const StudyFile older = study(QStringLiteral("Sample, first"), 4, true);
    const StudyFile old = study(QStringLiteral("Sample, second"), 4, true);
    const StudyFile mine = study(QStringLiteral("Mine"));
    store(older, day);
    store(old, day.addDays(1));
    store(mine, day);

    const StudyFile built = StudyLibrary::sample();
    EXPECT_EQ(sampleVersion(), 2);
    EXPECT_TRUE(built.isSample);
    EXPECT_EQ(built.interviews.size(), 4);
    EXPECT_EQ(StudyFile::load(StudyLibrary::file(built.id)), built);
    // Only the newest sample is replaced.
    EXPECT_FALSE(QFileInfo::exists(StudyLibrary::file(old.id)));
    EXPECT_TRUE(QFileInfo::exists(StudyLibrary::file(older.id)));
    EXPECT_TRUE(QFileInfo::exists(StudyLibrary::file(mine.id)));
}

TEST_F(StudyLibraryTest, WithoutASampleOneIsBuiltAndSavedWhateverTheVersion)
{
    for (const std::optional<int> version : {std::optional<int>(), std::optional<int>(1), std::optional<int>(2)}) {
        SCOPED_TRACE(version.value_or(-1));
        clear();
        if (version)
            QSettings().setValue(QLatin1String(StudyLibrary::sampleVersionKey), *version);
        const StudyFile built = StudyLibrary::sample();
        EXPECT_EQ(folderContents(), QStringList{built.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json")});
        EXPECT_EQ(StudyFile::load(StudyLibrary::file(built.id)), built);
        EXPECT_EQ(sampleVersion(), 2);
        // Asked again, the same sample comes back.
        EXPECT_EQ(StudyLibrary::sample(), built);
    }
}

TEST_F(StudyLibraryTest, ASampleThatCannotBeBuiltOrSavedWritesNothingAndThrows)
{
    // A damaged file of the folder stays as it is.
    write(QStringLiteral("A.json"), QByteArrayLiteral("{"));
    EXPECT_THROW(StudyLibrary::Internal::sample([]() -> StudyFile { throw PlatformError(QStringLiteral("no bundle")); }),
                 PlatformError);
    EXPECT_EQ(sampleVersion(), 2);
    EXPECT_EQ(folderContents(), QStringList{QStringLiteral("A.json")});

    StudyFile unsaveable = study(QStringLiteral("Sample"), 1, true);
    unsaveable.interviews[0].duration = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(StudyLibrary::Internal::sample([&] { return unsaveable; }), EncodingError);
    EXPECT_EQ(folderContents(), QStringList{QStringLiteral("A.json")});
}

TEST_F(StudyLibraryTest, MovingToTheBinPutsTheFileInTheTrash)
{
    const StudyFile binned = study(QStringLiteral("Binned")), kept = study(QStringLiteral("Kept"));
    store(binned, day);
    store(kept, day);
    const QString name = QFileInfo(StudyLibrary::file(binned.id)).fileName();

    StudyLibrary::moveToBin(binned.id);
    EXPECT_EQ(names(StudyLibrary::recent()), QList<QString>{QStringLiteral("Kept")});
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QStringList trashed;
    for (QDirIterator it(trash, {name + QLatin1Char('*')}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        trashed.append(it.next());
    EXPECT_THAT(trashed, testing::Contains(trash + QStringLiteral("/files/") + name));
    for (const QString &file : trashed)
        QFile::remove(file);
}

TEST_F(StudyLibraryTest, MovingAStudyWithoutAFileToTheBinFailsAndChangesNothing)
{
    const StudyFile kept = study(QStringLiteral("Kept"));
    store(kept, day);
    const QStringList before = folderContents();
    EXPECT_THROW(StudyLibrary::moveToBin(QUuid::createUuid()), PlatformError);
    EXPECT_EQ(folderContents(), before);
}

} // namespace

namespace {

// A lost, garbled or old "sampleVersion" used to delete the researcher's
// sample outright.
TEST_F(StudyLibraryTest, ASampleWorkedInIsKeptWhateverTheSettingSaysUnlessItIsReallyOld)
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    const struct {
        const char *name;
        std::optional<QVariant> setting;
        bool workedIn;
        bool kept;
        bool trashed;
    } cases[] = {
        {"worked in, no setting", std::nullopt, true, true, false},
        {"worked in, a garbled setting", QVariant(QStringLiteral("two")), true, true, false},
        {"worked in, a later version", QVariant(7), true, true, false},
        {"worked in, an older version: to the Bin", QVariant(1), true, false, true},
        {"only looked at, no setting: built again", std::nullopt, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        QDir(trash).removeRecursively();
        if (c.setting)
            QSettings().setValue(QLatin1String(StudyLibrary::sampleVersionKey), *c.setting);
        StudyFile stored = study(QStringLiteral("Sample"), 4, true);
        if (c.workedIn) {
            StudyEvent event;
            event.id = QUuid::createUuid();
            event.who = QStringLiteral("researcher");
            event.what = QStringLiteral("accepted");
            stored.history = QList<StudyEvent>{event};
        }
        store(stored, day);
        const StudyFile got = StudyLibrary::Internal::sample([&] { return study(QStringLiteral("New sample"), 4, true); });
        EXPECT_EQ(got.id == stored.id, c.kept);
        EXPECT_EQ(QFile::exists(StudyLibrary::file(stored.id)), c.kept);
        const QString inTrash = trash + QStringLiteral("/files/") + QFileInfo(StudyLibrary::file(stored.id)).fileName();
        EXPECT_EQ(QFile::exists(inTrash), c.trashed);
        EXPECT_EQ(StudyLibrary::recent().size(), 1);
    }
    QDir(trash).removeRecursively();
}

TEST_F(StudyLibraryTest, SettingsThatCannotBeReadAreNeverWrittenOver)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A section that never closes is what the settings reader cannot take.
    const QByteArray garbage("[General\nsampleVersion=1\n[Broken\n\xff\xfe\x01", 36);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    ASSERT_NE(QSettings().status(), QSettings::NoError);
    const StudyFile built = StudyLibrary::Internal::sample([&] { return study(QStringLiteral("Sample"), 4, true); });
    EXPECT_TRUE(QFile::exists(StudyLibrary::file(built.id)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    file.close();
    QFile::remove(path);
}

} // namespace

namespace {

// Damaged files used to vanish from the list without a word.
TEST_F(StudyLibraryTest, TheListingNamesEveryStudyFileThatCannotBeReadAndLeavesItAlone)
{
    const StudyFile listed = study(QStringLiteral("Listed"));
    store(listed, day);
    const QByteArray valid = listed.encode();
    const struct {
        const char *name;
        QByteArray bytes;
    } damaged[] = {
        {"truncated.json", valid.left(valid.size() / 2)},
        {"binary.json", QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10)},
        {"empty.json", QByteArray()},
        {"deep.json", QByteArray(1000000, '[')},
        {"list.json", QByteArrayLiteral("[1,2,3]")},
        {"shape.json", QByteArrayLiteral("{\"format\":1,\"name\":3}")},
    };
    for (const auto &d : damaged)
        write(QString::fromLatin1(d.name), d.bytes);
    // A copy under another name is its own entry, read from its own file.
    write(QStringLiteral("copy of listed.json"), valid);

    const StudyLibrary::Listing listing = StudyLibrary::list();
    EXPECT_FALSE(listing.folderUnreadable);
    QStringList paths;
    for (const StudyLibrary::Entry &entry : listing.studies)
        paths.append(QFileInfo(entry.path).fileName());
    paths.sort();
    QStringList expected{QStringLiteral("copy of listed.json"), QFileInfo(StudyLibrary::file(listed.id)).fileName()};
    expected.sort();
    EXPECT_EQ(paths, expected);
    QStringList unreadable;
    for (const StudyLibrary::Unreadable &file : listing.unreadable) {
        unreadable.append(QFileInfo(file.path).fileName());
        EXPECT_FALSE(file.problem.isEmpty()) << file.path.toStdString();
    }
    unreadable.sort();
    EXPECT_EQ(unreadable, (QStringList{"binary.json", "deep.json", "empty.json", "list.json", "shape.json",
                                       "truncated.json"}));
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.name);
        QFile file(StudyLibrary::folder() + QLatin1Char('/') + QString::fromLatin1(d.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), d.bytes);
    }
}

TEST_F(StudyLibraryTest, AStudiesFolderThatCannotBeReadIsSaidToBeSo)
{
    // A plain file where the folder belongs: even root cannot list it.
    const QString where = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(where));
    QFile blocker(where + QStringLiteral("/Studies"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StudyLibrary::Listing listing = StudyLibrary::list();
    EXPECT_TRUE(listing.folderUnreadable);
    EXPECT_TRUE(listing.studies.isEmpty());
    QFile::remove(blocker.fileName());
    EXPECT_FALSE(StudyLibrary::list().folderUnreadable);
}

} // namespace
