#include "core/test_support/test_paths.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora::testing_support {

void isolateSettings()
{
    static QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
}

QString sourceDir()
{
    return QStringLiteral(VELMORA_SOURCE_DIR);
}

QString fixturePath(const QString &relative)
{
    return QDir(sourceDir()).filePath(relative);
}

} // namespace velmora::testing_support
