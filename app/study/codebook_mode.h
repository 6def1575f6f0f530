#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The codebook's two views: theme cards, and where each theme comes up.
enum class CodebookMode { cards, whereItComesUp };

QString rawValue(CodebookMode mode);
std::optional<CodebookMode> codebookModeFromRawValue(const QString &raw);

} // namespace velmora
