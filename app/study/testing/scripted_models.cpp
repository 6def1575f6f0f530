#include "app/study/testing/scripted_models.h"

#include "core/language_models/language_model_session.h"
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

namespace {

class Answering : public LanguageModelSession {
public:
    explicit Answering(QString answer) : m_answer(std::move(answer)) {}
    QString respond(const QString &, const GenerationSchema &, const GenerationOptions &) override { return m_answer; }
    QString respond(const QString &, const GenerationOptions &) override { return m_answer; }

private:
    QString m_answer;
};

} // namespace

std::unique_ptr<LanguageModelSession> SwitchedRuntime::openSession(Guardrails, const QString &) const
{
    if (!m_answer)
        throw ProviderError::unavailable();
    return std::make_unique<Answering>(*m_answer);
}

} // namespace velmora::testing_support
