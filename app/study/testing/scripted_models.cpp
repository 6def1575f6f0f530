#include "app/study/testing/scripted_models.h"

#include "core/language_models/provider_error.h"

namespace velmora::testing_support {

ModelReply ScriptedThemeModel::answer(const ModelRequest &request) const
{
    ++m_asked;
    if (m_gated)
        m_gate.acquire();
    return m_script(request);
}

ModelReply ScriptedThemeModel::word(const QString &word)
{
    return ModelReply{ModelAnswer::choice(word), LadderStep::structured, std::nullopt, std::nullopt};
}

std::unique_ptr<LanguageModelSession> SwitchedRuntime::openSession(Guardrails, const QString &) const
{
    throw ProviderError::unavailable();
}

} // namespace velmora::testing_support
