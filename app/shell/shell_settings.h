#pragma once

#include <QString>
#include <QUuid>

namespace velmora {

// The shell's settings, each under its plain key with its default.
namespace ShellSettings {
inline const QString showWelcomeKey = QStringLiteral("showWelcome");
// Whether the welcome window opens at launch; true until turned off.
bool showWelcome();
void setShowWelcome(bool show);
// The settings key of a study window's saved frame: "Study <UUID>".
QString frameKey(const QUuid &study);
} // namespace ShellSettings

} // namespace velmora
