#pragma once

#include "core/language_models/generation_schema.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/theme_model.h"

#include <memory>

namespace velmora {

// The theme model on the on-device language model, or on the vendor's
// cloud model. A structured answer is asked for under a schema built from
// the request's shape, first with the standard guardrails, then with the
// permissive ones, then as plain text that the shape parses; each attempt
// opens a new session. The cloud model cannot be reached from this build:
// it is never available and its answers fail as unavailable.
class OnDeviceThemeModel : public ThemeModel {
public:
    // `runtime` is the on-device model; the cloud form does not use it.
    OnDeviceThemeModel(bool cloud, std::shared_ptr<const LanguageModelRuntime> runtime);

    ProviderKind kind() const override { return m_kind; }
    QString modelName() const override;
    // Throws ProviderError::unavailable when the model cannot be used now,
    // and LanguageModelError::invalidSchema for a shape with no schema; every
    // other failure is a reply's step and note.
    ModelReply answer(const ModelRequest &request) const override;

    // Whether the cloud model can be used now; never here.
    static bool cloudAvailable() { return false; }
    // The generation schema of a shape. Throws LanguageModelError for a
    // negative theme-number maximum.
    static GenerationSchema schema(const AnswerShape &shape);
    // The cap on an answer's tokens for a shape.
    static int maximumResponseTokens(const AnswerShape &shape);

private:
    ProviderKind m_kind;
    std::shared_ptr<const LanguageModelRuntime> m_runtime;
};

} // namespace velmora
