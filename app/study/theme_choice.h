#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Where theme work runs. The cloud case is offered but switched off.
enum class ThemeChoice { thisMac, appleCloud, localModel, ownAccount };

QString rawValue(ThemeChoice choice);
std::optional<ThemeChoice> themeChoiceFromRawValue(const QString &raw);

} // namespace velmora
