#pragma once

#include "app/study/account_provider.h"
#include "app/study/codebook_mode.h"
#include "app/study/theme_choice.h"
#include "core/study/excerpt_state.h"

#include <QString>

#include <optional>

namespace velmora {

struct Codebook;
struct StudyFile;

// The fixed and counted texts of the codebook place, as plain functions.
namespace CodebookTexts {

// "<n> themes · <m> excerpts": the codebook's themes and the passages that
// carry a theme id; plural for every count.
QString headerDetail(const StudyFile &study);
// Where theme work runs, in one sentence. `localModel` is the stored model
// name, used as stored; "a model" when nothing is stored.
QString themesLine(ThemeChoice choice, AccountProvider provider, const std::optional<QString> &localModel);
// The same for the saved settings of this moment.
QString themesLine();
QString description(CodebookMode mode);
// A citation with its spaces shown as " · ": "P3 · 12:05".
QString spacedCitation(const QString &citation);
// "Kept", "Worth a look" or "Suggested".
QString stateTag(ExcerptState state);
// Passages not yet kept wear a dashed edge.
bool dashedEdge(ExcerptState state);

// The theme whose page shows: the screen's own open theme, else the launch
// theme, and only while the codebook holds it.
std::optional<QString> shownTheme(const std::optional<QString> &openTheme,
                                  const std::optional<QString> &launchTheme, const Codebook &codebook);

} // namespace CodebookTexts

} // namespace velmora
