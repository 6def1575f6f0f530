#include "app/design/user_settings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

namespace velmora {

UserSettings &UserSettings::shared()
{
    static QPointer<UserSettings> instance;
    if (!instance)
        instance = new UserSettings(QCoreApplication::instance());
    return *instance;
}

QVariant UserSettings::value(const QString &key, const QVariant &fallback)
{
    return QSettings().value(key, fallback);
}

void UserSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings().setValue(key, value);
    emit changed(key);
}

void UserSettings::remove(const QString &key)
{
    QSettings().remove(key);
    emit changed(key);
}

} // namespace velmora
