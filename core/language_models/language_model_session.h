#pragma once

#include "core/language_models/generation_options.h"
#include "core/language_models/generation_schema.h"

#include <QString>

namespace velmora {

// One conversation with the on-device model under fixed instructions. The
// fallback ladders open a new session for every attempt, so nothing of one
// attempt carries into the next. Calls block; failures are
// LanguageModelError.
class LanguageModelSession {
public:
    virtual ~LanguageModelSession() = default;

    // A structured answer under `schema`, which is also shown to the model;
    // the answer's JSON text. Callers still check it against their shape:
    // a runtime may fall back to unconstrained output.
    virtual QString respond(const QString &prompt, const GenerationSchema &schema, const GenerationOptions &options) = 0;
    // A plain-text answer.
    virtual QString respond(const QString &prompt, const GenerationOptions &options) = 0;
};

} // namespace velmora
