// The main of every test executable: a Qt application object (a widget one
// for the folders that test views), test mode for standard paths, and a
// settings location of the test's own.
#include "core/test_support/test_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>
#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
#endif

#include <gmock/gmock.h>
#include <memory>

int main(int argc, char **argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Widget tests never open a real window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's FFmpeg media backend crashes without a sound device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QStandardPaths::setTestModeEnabled(true);
    velmora::testing_support::isolateSettings();
#ifdef VELMORA_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora-tests"));
    return RUN_ALL_TESTS();
}
