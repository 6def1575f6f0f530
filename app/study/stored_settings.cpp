#include "app/study/stored_settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora {

bool StoredSettings::readable()
{
    const QSettings settings;
    if (settings.status() != QSettings::NoError)
        return false;
    if (!QFile::exists(settings.fileName()))
        return true;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("settings.conf"));
    if (!dir.isValid() || !QFile::copy(settings.fileName(), copy))
        return false;
    return QSettings(copy, QSettings::IniFormat).status() == QSettings::NoError;
}

} // namespace velmora
