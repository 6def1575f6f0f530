#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace velmora {

// How well an excerpt fits a theme, as a model judged it. Raw values equal
// the case names.
enum class Fit { yes, partly, no };

QLatin1String rawValue(Fit fit);
// Exact and case-sensitive; any other text is absent.
std::optional<Fit> fitFromRawValue(QStringView raw);

} // namespace velmora
