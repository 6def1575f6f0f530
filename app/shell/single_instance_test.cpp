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

namespace {

// Two starts at the same moment used to leave both running now and then.
TEST(SingleInstance, OfTwoVelmorasStartedTogetherOnOneFolderOnlyOneStays)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_STANDARD_PATHS_TEST_MODE"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess first;
        QProcess second;
        for (QProcess *velmora : {&first, &second}) {
            velmora->setProcessEnvironment(env);
            velmora->start(QStringLiteral(VELMORA_EXECUTABLE), {QStringLiteral("--welcome")});
        }
        ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
        // The one that finds the folder taken hands over and ends.
        const bool oneEnded = QTest::qWaitFor(
            [&] { return first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning; }, 20000);
        EXPECT_TRUE(oneEnded);
        QTest::qWait(500);
        EXPECT_EQ(int(first.state() == QProcess::Running) + int(second.state() == QProcess::Running), 1);
        for (QProcess *velmora : {&first, &second}) {
            velmora->terminate();
            velmora->waitForFinished(10000);
        }
    }
}

} // namespace

namespace velmora {
namespace {

TEST(SingleInstance, ALaterStartHandsOverItsActivationToken)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_FALSE(first.handOver()) << "the first start listens";
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    const struct {
        const char *name;
        QByteArray given;
        QByteArray handed;
    } cases[] = {
        {"a token", "velmora-test-1234", "velmora-test-1234"},
        {"none", "", ""},
        {"spaces are no token", "two words", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
        if (!c.given.isEmpty())
            qputenv("DESKTOP_STARTUP_ID", c.given);
        const qsizetype before = reopened.size();
        SingleInstance later(folder.path());
        EXPECT_TRUE(later.handOver());
        qunsetenv("DESKTOP_STARTUP_ID");
        ASSERT_TRUE(reopened.size() > before || reopened.wait(5000));
        EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), c.handed);
    }
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace
} // namespace velmora
