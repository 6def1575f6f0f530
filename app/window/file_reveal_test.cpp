/*
 * Puts a fake file manager on the session bus and checks the URL that reveal sends it. The test
 * skips where there is no bus or the name is taken.
 */
#include "app/window/file_reveal.h"

#include "app/window/testing/fake_file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::FakeFileManager;

TEST(FileRevealTest, AsksTheFileManagerToShowTheFileSelected)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus (./test runs one)";
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject(FileReveal::path, &manager, QDBusConnection::ExportAllSlots));
    if (!bus.registerService(FileReveal::service)) {
        bus.unregisterObject(FileReveal::path);
        GTEST_SKIP() << "another file manager holds the name on this bus";
    }
    QTemporaryDir dir;
    // The file is never created, as only its path is used. A bare '#' would start a URL's fragment
    // and cut the name short.
    const QString file = dir.filePath("Night shifts #1.pdf");
    FileReveal::reveal(file);
    QElapsedTimer clock;
    clock.start();
    // The fake lives in this same process, so its call comes in only while events are processed;
    // the wait ends after five seconds.
    while (manager.shown.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bus.unregisterService(FileReveal::service);
    bus.unregisterObject(FileReveal::path);
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(file).toString()});
    EXPECT_EQ(QUrl(manager.shown.value(0)).toLocalFile(), file) << "a '#' in the name stays in the path";
}

} // namespace
} // namespace velmora
