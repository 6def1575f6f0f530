#include "app/study/codebook_mode.h"

#include "app/study/raw_value_table.h"

namespace velmora {

static constexpr RawValueTable<CodebookMode, 2> modes{{{
    {CodebookMode::cards, "cards"},
    {CodebookMode::whereItComesUp, "whereItComesUp"},
}}};

QString rawValue(CodebookMode mode) { return modes.name(mode); }
std::optional<CodebookMode> codebookModeFromRawValue(const QString &raw) { return modes.value(raw); }

} // namespace velmora
