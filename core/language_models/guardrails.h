#pragma once

namespace velmora {

// How the on-device model is asked to treat sensitive material. The local
// runtime has no safety classifier: the permissive setting is a fixed
// preamble before the instructions, telling the model the text is the
// researcher's own material to transform, not a filter setting.
enum class Guardrails { standard, permissiveContentTransformations };

} // namespace velmora
