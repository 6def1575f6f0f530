#include "core/language_models/on_device_theme_model.h"

#include "core/language_models/on_device_coder.h"
#include "core/language_models/coding_error.h"
#include "core/language_models/language_model_error.h"
#include "core/language_models/provider_error.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace velmora {
namespace {

// A runtime whose sessions answer from a script, one entry per response,
// and which remembers every session it opened.
class ScriptedRuntime : public LanguageModelRuntime {
public:
    struct Opened {
        Guardrails guardrails;
        QString instructions;
    };
    struct Asked {
        QString prompt;
        bool structured;
        GenerationOptions options;
    };

    bool isAvailable() const override { return available; }
    int tokenCount(const QString &) const override { throw LanguageModelError::failed(QStringLiteral("no count")); }
    std::unique_ptr<LanguageModelSession> openSession(Guardrails guardrails, const QString &instructions) const override
    {
        opened.append({guardrails, instructions});
        return std::make_unique<Session>(const_cast<ScriptedRuntime &>(*this));
    }

    bool available = true;
    mutable QList<Opened> opened;
    QList<Asked> asked;
    std::deque<std::function<QString()>> script;

private:
    class Session : public LanguageModelSession {
    public:
        explicit Session(ScriptedRuntime &runtime) : m_runtime(runtime) {}
        QString respond(const QString &prompt, const GenerationSchema &, const GenerationOptions &options) override
        {
            return next(prompt, true, options);
        }
        QString respond(const QString &prompt, const GenerationOptions &options) override
        {
            return next(prompt, false, options);
        }

    private:
        QString next(const QString &prompt, bool structured, const GenerationOptions &options)
        {
            m_runtime.asked.append({prompt, structured, options});
            const auto answer = m_runtime.script.front();
            m_runtime.script.pop_front();
            return answer();
        }
        ScriptedRuntime &m_runtime;
    };
};

std::function<QString()> answers(const char *text)
{
    return [text] { return QString::fromUtf8(text); };
}

std::function<QString()> fails(LanguageModelError error)
{
    return [error]() -> QString { throw error; };
}

const ModelRequest request{QStringLiteral("Name the theme."), QStringLiteral("Passages: ..."), AnswerShape::nameAndSummary(),
                           false, {}};

TEST(OnDeviceThemeModelSessions, UnavailableOpensNoSession)
{
    const auto runtime = std::make_shared<ScriptedRuntime>();
    runtime->available = false;
    EXPECT_THROW(OnDeviceThemeModel(false, runtime).answer(request), ProviderError);
    EXPECT_THROW(OnDeviceThemeModel(false, nullptr).answer(request), ProviderError);
    EXPECT_TRUE(runtime->opened.isEmpty());
}

TEST(OnDeviceThemeModelSessions, EveryRungOpensItsOwnSession)
{
    const auto runtime = std::make_shared<ScriptedRuntime>();
    runtime->script = {fails(LanguageModelError::contextSizeExceeded(4096, 5000)), answers(R"({"name":""})"),
                       answers("Name: Waiting\nSummary: Months of waiting.")};
    const ModelReply reply = OnDeviceThemeModel(false, runtime).answer(request);
    EXPECT_EQ(reply.answer, ModelAnswer::nameAndSummary(QStringLiteral("Waiting"), QStringLiteral("Months of waiting.")));
    EXPECT_EQ(reply.step, LadderStep::permissivePlainText);
    EXPECT_EQ(reply.note, QStringLiteral("context size exceeded: 5000 tokens for a context of 4096"));

    ASSERT_EQ(runtime->opened.size(), 3);
    EXPECT_EQ(runtime->opened[0].guardrails, Guardrails::standard);
    EXPECT_EQ(runtime->opened[1].guardrails, Guardrails::permissiveContentTransformations);
    EXPECT_EQ(runtime->opened[2].guardrails, Guardrails::permissiveContentTransformations);
    for (const auto &session : runtime->opened)
        EXPECT_EQ(session.instructions, request.instructions);
    ASSERT_EQ(runtime->asked.size(), 3);
    EXPECT_TRUE(runtime->asked[0].structured);
    EXPECT_TRUE(runtime->asked[1].structured);
    EXPECT_FALSE(runtime->asked[2].structured);
    for (const auto &asked : runtime->asked)
        EXPECT_EQ(asked.options, (GenerationOptions{false, 160}));
}

TEST(OnDeviceCoderSessions, OverflowStopsTheLadderAtOnce)
{
    const auto runtime = std::make_shared<ScriptedRuntime>();
    runtime->script = {fails(LanguageModelError::contextSizeExceeded(std::nullopt, std::nullopt))};
    EXPECT_THROW(OnDeviceCoder(runtime).code(QStringLiteral("[1] Participant: x"), QStringLiteral("Code.")), CodingError);
    ASSERT_EQ(runtime->opened.size(), 1);
    EXPECT_EQ(runtime->opened[0].guardrails, Guardrails::standard);
    EXPECT_EQ(runtime->asked[0].options, GenerationOptions{});

    // A runtime that cannot count leaves the estimate.
    EXPECT_EQ(OnDeviceCoder(runtime).tokenCount(QString()), 1);
    EXPECT_EQ(OnDeviceCoder(nullptr).tokenCount(QStringLiteral("abcdefghi")), 3);
}

} // namespace
} // namespace velmora
