#pragma once

#include "core/language_models/language_model_runtime.h"
#include "core/language_models/theme_model.h"

#include <QMutex>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <optional>

namespace velmora::testing_support {

// A theme model of this computer that answers from a script, optionally
// holding each answer until the test lets it go.
class ScriptedThemeModel : public ThemeModel {
public:
    using Script = std::function<ModelReply(const ModelRequest &)>;
    explicit ScriptedThemeModel(Script script, bool gated = false) : m_script(std::move(script)), m_gated(gated) {}

    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("scripted"); }
    ModelReply answer(const ModelRequest &request) const override;

    // Lets `n` held answers go.
    void release(int n = 1) const { m_gate.release(n); }
    int asked() const { return m_asked; }

    static ModelReply word(const QString &word);

private:
    Script m_script;
    bool m_gated;
    mutable QSemaphore m_gate;
    mutable std::atomic<int> m_asked{0};
};

// An on-device model that is on or off and answers nothing, or, given an
// answer, gives it to every question.
class SwitchedRuntime : public LanguageModelRuntime {
public:
    explicit SwitchedRuntime(bool available, std::optional<QString> answer = std::nullopt)
        : m_available(available), m_answer(std::move(answer)) {}
    bool isAvailable() const override { return m_available; }
    int tokenCount(const QString &) const override { return 0; }
    std::unique_ptr<LanguageModelSession> openSession(Guardrails, const QString &) const override;

private:
    bool m_available;
    std::optional<QString> m_answer;
};

} // namespace velmora::testing_support
