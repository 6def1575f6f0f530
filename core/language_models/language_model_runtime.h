#pragma once

#include "core/language_models/guardrails.h"
#include "core/language_models/language_model_session.h"

#include <QString>

#include <memory>

namespace velmora {

// What the core needs of the on-device language model: whether it can be
// used now, its own token counts, and sessions under given instructions.
// The platform layer implements it; tests use fakes. Safe to use from any
// thread.
class LanguageModelRuntime {
public:
    virtual ~LanguageModelRuntime() = default;

    // Whether the model answers now; cheap, never throws.
    virtual bool isAvailable() const = 0;
    // The model's tokens in `text`. Throws LanguageModelError when the model
    // cannot count.
    virtual int tokenCount(const QString &text) const = 0;
    // A new session; opening one sends nothing.
    virtual std::unique_ptr<LanguageModelSession> openSession(Guardrails guardrails, const QString &instructions) const = 0;
};

} // namespace velmora
