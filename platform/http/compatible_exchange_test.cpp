// The OpenAI-compatible provider over the real transport, against a
// loopback server standing in for OpenAI, another server or LM Studio.
#include "core/language_models/compatible_theme_model.h"
#include "core/language_models/connection_error.h"
#include "platform/http/testing/loopback_transport.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::providerFailure;
using testing_support::sampleRequest;

class CompatibleExchange : public ::testing::Test {
protected:
    CompatibleThemeModel model(ProviderKind kind, const std::optional<QString> &key = QStringLiteral("sk-1"),
                               const QString &base = QStringLiteral("/v1"))
    {
        return CompatibleThemeModel(kind, QStringLiteral("gpt-test"), server.url(base), key, transport);
    }

    LoopbackHttpServer server;
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
};

TEST_F(CompatibleExchange, ChatRequestIsExact)
{
    server.enqueue(200, R"({"choices":[{"message":{"role":"assistant","content":"{\"theme\":1}"}}]})");
    const ModelReply reply = model(ProviderKind::otherCompatible).answer(sampleRequest(AnswerShape::themeNumber(2), true));
    EXPECT_EQ(reply.answer, ModelAnswer::themeNumber(1));
    EXPECT_EQ(reply.step, LadderStep::structured);
    EXPECT_EQ(reply.costUSD, std::nullopt);

    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/chat/completions");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-1");
    EXPECT_EQ(request.body, QByteArray(R"({"messages":[{"content":)") + testing_support::sampleInstructionsJSON
                                + R"(,"role":"system"},{"content":)" + testing_support::samplePromptJSON
                                + R"(,"role":"user"}],"model":"gpt-test","response_format":{"json_schema":{"name":"answer","schema":)"
                                + testing_support::themeNumberSchemaJSON + R"(,"strict":true},"type":"json_schema"},"temperature":0})");
}

TEST_F(CompatibleExchange, TemperatureOnlyForFixedSamplingAwayFromOpenAI)
{
    const struct {
        ProviderKind kind;
        bool fixed;
        bool temperature;
    } cases[] = {
        {ProviderKind::openAI, true, false},          {ProviderKind::openAI, false, false},
        {ProviderKind::localServer, true, true},      {ProviderKind::localServer, false, false},
        {ProviderKind::otherCompatible, true, true},  {ProviderKind::otherCompatible, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString() + (c.fixed ? " fixed" : " free"));
        model(c.kind).answer(sampleRequest(AnswerShape::nameAndSummary(), c.fixed));
        EXPECT_EQ(server.lastRequest().body.contains("\"temperature\":0"), c.temperature);
    }
}

TEST_F(CompatibleExchange, HeadersFollowTheKey)
{
    model(ProviderKind::localServer, std::nullopt).answer(sampleRequest(AnswerShape::nameAndSummary(), false));
    EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));
    model(ProviderKind::otherCompatible, QString()).listModels();
    EXPECT_TRUE(server.lastRequest().hasHeader("Authorization"));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer");
    // A typed base address that ends in a slash gives the same paths.
    model(ProviderKind::otherCompatible, QStringLiteral("k"), QStringLiteral("/api/v1/")).listModels();
    EXPECT_EQ(server.lastRequest().target, "/api/v1/models");
}

TEST_F(CompatibleExchange, RepliesAreReadLeniently)
{
    const struct {
        const char *name;
        QByteArray reply;
        std::optional<ModelAnswer> answer;
        LadderStep step;
        std::optional<QString> note;
    } cases[] = {
        {"empty refusal", R"({"choices":[{"message":{"refusal":"","content":"{\"theme\":2}"}}]})", ModelAnswer::themeNumber(2),
         LadderStep::structured, std::nullopt},
        {"null refusal", R"({"choices":[{"message":{"refusal":null,"content":"{\"theme\":0}"}}]})", ModelAnswer::themeNumber(0),
         LadderStep::structured, std::nullopt},
        {"refusal", R"({"choices":[{"message":{"refusal":"I can't help with that.","content":"{\"theme\":2}"}}]})",
         std::nullopt, LadderStep::declined, QStringLiteral("I can't help with that.")},
        {"empty choices", R"({"choices":[]})", std::nullopt, LadderStep::structured, std::nullopt},
        {"no choices", R"({"id":"x"})", std::nullopt, LadderStep::structured, std::nullopt},
        {"content not text", R"({"choices":[{"message":{"content":2}}]})", std::nullopt, LadderStep::structured, std::nullopt},
        {"answer out of range", R"({"choices":[{"message":{"content":"{\"theme\":3}"}}]})", std::nullopt,
         LadderStep::structured, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(200, c.reply);
        const ModelReply reply = model(ProviderKind::openAI).answer(sampleRequest(AnswerShape::themeNumber(2), false));
        EXPECT_EQ(reply.answer, c.answer);
        EXPECT_EQ(reply.step, c.step);
        EXPECT_EQ(reply.note, c.note);
        EXPECT_EQ(reply.costUSD, std::nullopt);
    }
}

TEST_F(CompatibleExchange, ErrorsOfTheServer)
{
    server.enqueue(401, R"({"error":{"message":"Incorrect API key"}})");
    EXPECT_EQ(providerFailure([&] { model(ProviderKind::openAI).answer(sampleRequest(AnswerShape::themeNumber(2), false)); }),
              ProviderError::notAuthorised());
    server.enqueue(429, R"({"error":{"message":"You exceeded your current quota"}})");
    EXPECT_EQ(providerFailure([&] { model(ProviderKind::openAI).answer(sampleRequest(AnswerShape::themeNumber(2), false)); }),
              ProviderError::http(429, QStringLiteral("You exceeded your current quota")));
}

TEST_F(CompatibleExchange, ListModels)
{
    server.enqueue(200, R"({"object":"list","data":[{"id":"gpt-a"},{"object":"model"},{"id":"gpt-b"}]})");
    EXPECT_EQ(model(ProviderKind::openAI).listModels(), (QStringList{QStringLiteral("gpt-a"), QStringLiteral("gpt-b")}));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/models");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-1");
    server.enqueue(200, R"({"data":[{"id":"a"},3]})");
    EXPECT_EQ(model(ProviderKind::openAI).listModels(), QStringList());
}

TEST(CompatibleThemeModel, ServerSwitchedOff)
{
    const QUrl base(QStringLiteral("http://127.0.0.1:%1/v1").arg(LoopbackHttpServer::closedPort()));
    const CompatibleThemeModel model(ProviderKind::localServer, QStringLiteral("m"), base, std::nullopt,
                                     std::make_shared<CurlTransport>());
    const ProviderError error = providerFailure([&] { model.answer(sampleRequest(AnswerShape::themeNumber(2), false)); });
    EXPECT_EQ(error.kind(), ProviderError::Kind::unreachable);
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_THROW(model.listModels(), ConnectionError);
}

TEST(CompatibleThemeModel, BaseAddresses)
{
    EXPECT_EQ(CompatibleThemeModel::lmStudio(), QUrl(QStringLiteral("http://127.0.0.1:1234/v1")));
    EXPECT_EQ(CompatibleThemeModel::ollama(), QUrl(QStringLiteral("http://127.0.0.1:11434/v1")));
    EXPECT_EQ(CompatibleThemeModel::openAI().scheme(), QStringLiteral("https"));
    EXPECT_EQ(CompatibleThemeModel::openAI().path(), QStringLiteral("/v1"));
    EXPECT_FALSE(CompatibleThemeModel::openAI().host().isEmpty());
}

} // namespace
} // namespace velmora
