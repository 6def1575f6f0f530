#include "app/study/theme_choice.h"

namespace velmora {

QString rawValue(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::thisMac:
        return QStringLiteral("thisMac");
    case ThemeChoice::appleCloud:
        return QStringLiteral("appleCloud");
    case ThemeChoice::localModel:
        return QStringLiteral("localModel");
    case ThemeChoice::ownAccount:
        return QStringLiteral("ownAccount");
    }
    Q_UNREACHABLE();
}

std::optional<ThemeChoice> themeChoiceFromRawValue(const QString &raw)
{
    for (ThemeChoice choice : {ThemeChoice::thisMac, ThemeChoice::appleCloud, ThemeChoice::localModel, ThemeChoice::ownAccount})
        if (rawValue(choice) == raw)
            return choice;
    return std::nullopt;
}

} // namespace velmora
