#pragma once

#include "core/study/study_file.h"

namespace velmora {

// Puts an undo or redo snapshot back without losing machine work that
// arrived after it. `target` is the snapshot to restore; `base` is the study
// it is measured against, holding what the change being undone or redone
// produced, so that such work is not taken for later work. The snapshot wins
// for everything the researcher changes; from `current` come the processing
// state (status, duration, speakers, listening), transcripts and held
// suggestions that arrived, excerpts and themes that neither snapshot knows,
// drafted themes' filing of untouched excerpts, and the history, whole.
// Identity is by id throughout. Changes none of its inputs.
StudyFile undoing(const StudyFile &current, const StudyFile &target, const StudyFile &base);

} // namespace velmora
