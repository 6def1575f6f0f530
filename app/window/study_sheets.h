#pragma once

namespace velmora {

// The study window's own sheets: themes, merging, the Bin, export, finding
// in the study, who is who, an interview's role and its removal.
namespace StudySheets {

// Registers each sheet's maker under its view's name; again is harmless.
void install();

} // namespace StudySheets

} // namespace velmora
