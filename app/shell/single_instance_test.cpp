#include "app/shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(SingleInstance, ALaterStartOnTheSameFolderHandsOverHoweverTheFolderIsNamed)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(home, linked));

    SingleInstance first(home);
    ASSERT_FALSE(first.handOver());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    for (const QString &folder : {home, linked, home + QStringLiteral("/./")}) {
        SCOPED_TRACE(folder.toStdString());
        SingleInstance later(folder);
        EXPECT_TRUE(later.handOver());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened.count() == 3; }, 5000));

    // Another folder is another Velmora.
    SingleInstance elsewhere(dir.filePath(QStringLiteral("other home")));
    EXPECT_FALSE(elsewhere.handOver());
}

TEST(SingleInstance, ALockLeftByAProcessThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    {
        QFile lock(dir.filePath(QStringLiteral("velmora.lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance instance(dir.path());
    EXPECT_FALSE(instance.handOver());
}

} // namespace
