#include "app/study/codebook_mode.h"

namespace velmora {

QString rawValue(CodebookMode mode)
{
    return mode == CodebookMode::cards ? QStringLiteral("cards") : QStringLiteral("whereItComesUp");
}

std::optional<CodebookMode> codebookModeFromRawValue(const QString &raw)
{
    for (CodebookMode mode : {CodebookMode::cards, CodebookMode::whereItComesUp})
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

} // namespace velmora
