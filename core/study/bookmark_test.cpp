#include "core/study/bookmark.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

TEST(BookmarkTest, NamesTheFileByItsAbsolutePathUntilItIsGone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Zoë interview.m4a"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QByteArray bookmark = Bookmark::make(path);
    EXPECT_EQ(bookmark, path.toUtf8());
    EXPECT_EQ(Bookmark::resolve(bookmark), path);

    // Made from a relative path, it still names the same file.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(Bookmark::make(QStringLiteral("./Zoë interview.m4a")), bookmark);
    QDir::setCurrent(before);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(Bookmark::resolve(bookmark));
}

TEST(BookmarkTest, ResolvesNothingButAnExistingFileByAbsolutePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());

    const struct {
        const char *name;
        QByteArray bookmark;
    } cases[] = {
        {"empty", QByteArray()},
        {"relative path of a file that is there", QByteArrayLiteral("a.wav")},
        {"a folder", dir.path().toUtf8()},
        {"not UTF-8", dir.path().toUtf8() + "/\xff.wav"},
        {"a NUL inside", dir.filePath(QStringLiteral("a.wav")).toUtf8() + QByteArray(1, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Bookmark::resolve(c.bookmark));
    }
    QDir::setCurrent(before);
}
