#pragma once

#include "core/language_models/coding_model.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/proposed_code.h"

#include <QList>

#include <memory>

namespace velmora {

// The coding model on the on-device language model. Each chunk is asked
// for as a structured GeneratedChunk, first with the standard guardrails,
// then with the permissive ones, then as plain text that the coder parses
// itself; every attempt opens a new session. A chunk that does not fit the
// model's context throws CodingError at any step, so that the caller can
// halve it.
class OnDeviceCoder : public CodingModel {
public:
    explicit OnDeviceCoder(std::shared_ptr<const LanguageModelRuntime> runtime);

    // Whether the on-device model can be used now.
    static bool isAvailable(const LanguageModelRuntime &runtime) { return runtime.isAvailable(); }

    // The model's count, or a third of the characters (at least 1) when the
    // model cannot count.
    int tokenCount(const QString &text) const override;
    ChunkReply code(const QString &chunk, const QString &instructions) const override;

    // Proposals read from a plain-text answer of lines "code | quote | turn".
    static QList<ProposedCode> parsePlainText(const QString &text);

private:
    std::shared_ptr<const LanguageModelRuntime> m_runtime;
};

} // namespace velmora
