#pragma once

#include "app/study/study_sheet.h"
#include "core/study/study_file.h"

#include <optional>

namespace velmora {

struct LaunchOptions;
class StudyModel;

// What the launch options make of a study window as it opens, and the staged
// copy of the sample study. Plain functions over the controller, tested
// without a window.
namespace StudyOpening {
// Applies place, interview, palette, sheet, inbox, codebook and select, in
// that order: a later rule wins over an earlier one (a study without
// interviews always opens on Sessions).
void applyOptions(StudyModel &model, const LaunchOptions &options);
// The sheet a "--sheet" value names for this study. Absent outside: the
// value is unknown and the sheet is left as it was; absent inside: the
// sheet needs a theme or interview the study lacks.
std::optional<std::optional<StudySheet>> sheetFor(const QString &value, const StudyFile &file);
// The sample study as a new study caught in the middle of its import: the
// first and fourth interviews transcribing, the others ready, nothing drafted
// yet. Interviews past the fourth are left as they are.
StudyFile staged(StudyFile sample, bool filming);
// Whether any interview is still to be processed.
bool hasUnfinished(const StudyFile &file);
} // namespace StudyOpening

} // namespace velmora
