#include "core/study/durable_file.h"

#include "core/study/platform_error.h"
#include "core/study/study_file.h"
#include "core/study/testing/study_fixtures.h"
#include "core/test_support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList everyFile(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Each call of the system that can fail on a full or failing disk, failing
// in the way it does there.
TEST(DurableFile, anyFailingCallReportsAndLeavesTheOldFileWhole)
{
    const auto failWith = [](int error) {
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    const struct {
        const char *name;
        std::function<void(DurableFile::Calls &)> breakIt;
        // After the rename the new content is in place, but still reported.
        bool replaced;
    } cases[] = {
        {"the disk is full at the first write", [&](DurableFile::Calls &c) { c.write = failWith(ENOSPC); }, false},
        {"a short write, then a full disk",
         [&](DurableFile::Calls &c) {
             auto calls = std::make_shared<int>(0);
             c.write = [calls](int fd, const char *data, size_t size) -> ssize_t {
                 if ((*calls)++ == 0)
                     return ::write(fd, data, size / 2);
                 errno = ENOSPC;
                 return -1;
             };
         },
         false},
        {"a write that takes nothing", [](DurableFile::Calls &c) { c.write = [](int, const char *, size_t) { return ssize_t(0); }; },
         false},
        {"syncing the data fails", [&](DurableFile::Calls &c) { c.syncData = failWith(EIO); }, false},
        {"the rename fails", [&](DurableFile::Calls &c) { c.rename = failWith(EXDEV); }, false},
        {"syncing the folder fails", [&](DurableFile::Calls &c) { c.syncFolder = failWith(EIO); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("study.json"));
        DurableFile::replace(path, "old study");
        DurableFile::Calls calls = DurableFile::Calls::system();
        c.breakIt(calls);
        EXPECT_THROW(DurableFile::replace(path, QByteArray(20000, 'n'), calls), PlatformError);
        EXPECT_EQ(readFile(path), c.replaced ? QByteArray(20000, 'n') : QByteArray("old study"));
        EXPECT_EQ(everyFile(dir.path()), QStringList{QStringLiteral("study.json")});
    }
}

TEST(DurableFile, replacesTheWholeFileKeepingItsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.json"));
    DurableFile::replace(path, QByteArray(5000, 'a'));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    DurableFile::replace(path, "short");
    EXPECT_EQ(readFile(path), "short");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(path) & others);

    // A study file linked from elsewhere stays a link to the new content.
    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(path, link));
    DurableFile::replace(link, "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(path), "through the link");

    EXPECT_THROW(DurableFile::replace(dir.filePath(QStringLiteral("missing/study.json")), "x"), PlatformError);
    EXPECT_EQ(everyFile(dir.path()), (QStringList{QStringLiteral("link.json"), QStringLiteral("study.json")}));
}

// The fault this guards against: a study small enough to sit in a write
// buffer was renamed into place empty when the disk filled up.
TEST(DurableFile, aSmallStudyOnAFullDiskKeepsItsFile)
{
    SmallDisk disk;
    VELMORA_REQUIRE_MOUNT(disk);
    const QString path = disk.filePath(QStringLiteral("study.json"));
    StudyFile study = bareStudy();
    study.save(path);
    const QByteArray before = readFile(path);
    ASSERT_LT(before.size(), 16 * 1024);

    disk.fill();
    study.name = QStringLiteral("Renamed on a full disk");
    EXPECT_THROW(study.save(path), PlatformError);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(everyFile(disk.path()), (QStringList{QStringLiteral(".filler"), QStringLiteral("study.json")}));

    disk.free();
    study.save(path);
    EXPECT_EQ(StudyFile::load(path).name, QStringLiteral("Renamed on a full disk"));
}

} // namespace
