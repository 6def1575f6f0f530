#include "app/study/theme_choice.h"

#include "app/study/raw_value_table.h"

namespace velmora {

static constexpr RawValueTable<ThemeChoice, 4> choices{{{
    {ThemeChoice::thisMac, "thisMac"},
    {ThemeChoice::appleCloud, "appleCloud"},
    {ThemeChoice::localModel, "localModel"},
    {ThemeChoice::ownAccount, "ownAccount"},
}}};

QString rawValue(ThemeChoice choice) { return choices.name(choice); }
std::optional<ThemeChoice> themeChoiceFromRawValue(const QString &raw) { return choices.value(raw); }

} // namespace velmora
