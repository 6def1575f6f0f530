#pragma once

#include <QString>

namespace velmora::testing_support {

// Points QSettings at a throw-away folder so that tests never read or write
// the user's settings.
void isolateSettings();

// The project's source folder (set by the build for every test), so tests
// can find committed fixtures wherever ctest runs them.
QString sourceDir();

// A committed fixture, by its path below the source folder.
QString fixturePath(const QString &relative);

} // namespace velmora::testing_support
