#include "app/shell/shell_settings.h"

#include "app/design/user_settings.h"

#include <QSettings>
#include <QUuid>

namespace velmora {

bool ShellSettings::showWelcome()
{
    return QSettings().value(showWelcomeKey, true).toBool();
}

void ShellSettings::setShowWelcome(bool show)
{
    UserSettings::shared().setValue(showWelcomeKey, show);
}

QString ShellSettings::frameKey(const QUuid &study)
{
    return QStringLiteral("Study ") + study.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace velmora
