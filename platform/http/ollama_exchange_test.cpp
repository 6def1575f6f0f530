// The Ollama provider over the real transport, against a loopback server
// standing in for an Ollama server.
#include "core/language_models/ollama_theme_model.h"
#include "core/language_models/connection_error.h"
#include "platform/http/testing/loopback_transport.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::providerFailure;
using testing_support::sampleRequest;

class OllamaExchange : public ::testing::Test {
protected:
    OllamaThemeModel model() { return OllamaThemeModel(QStringLiteral("llama3.2:3b"), server.url(), transport); }

    LoopbackHttpServer server;
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
};

TEST_F(OllamaExchange, ChatRequestIsExact)
{
    const auto expectedBody = [](const char *options) {
        return QByteArray(R"({"format":)") + testing_support::themeNumberSchemaJSON + R"(,"messages":[{"content":)"
            + testing_support::sampleInstructionsJSON + R"(,"role":"system"},{"content":)" + testing_support::samplePromptJSON
            + R"(,"role":"user"}],"model":"llama3.2:3b","options":)" + options + R"(,"stream":false,"think":false})";
    };
    const struct {
        bool fixed;
        const char *options;
    } cases[] = {{true, R"({"seed":1,"temperature":0})"}, {false, "{}"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixed);
        server.enqueue(200, R"({"model":"llama3.2:3b","message":{"role":"assistant","content":"{\"theme\":2}"},"done":true})");
        const ModelReply reply = model().answer(sampleRequest(AnswerShape::themeNumber(2), c.fixed));
        EXPECT_EQ(reply.answer, ModelAnswer::themeNumber(2));
        EXPECT_EQ(reply.step, LadderStep::structured);
        const auto request = server.lastRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/api/chat");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_EQ(request.body, expectedBody(c.options));
    }
}

TEST_F(OllamaExchange, RepliesWithoutTextContentHaveNoAnswer)
{
    for (const QByteArray &reply : {QByteArray("{}"), QByteArray(R"({"message":"x"})"), QByteArray(R"({"message":{"content":5}})")}) {
        SCOPED_TRACE(reply.toStdString());
        server.enqueue(200, reply);
        const ModelReply answered = model().answer(sampleRequest(AnswerShape::themeNumber(2), false));
        EXPECT_EQ(answered.answer, std::nullopt);
        EXPECT_EQ(answered.step, LadderStep::structured);
        EXPECT_EQ(answered.note, std::nullopt);
    }
    server.enqueue(404, R"({"error":"model 'llama3.2:3b' not found"})");
    EXPECT_EQ(providerFailure([&] { model().answer(sampleRequest(AnswerShape::themeNumber(2), false)); }),
              ProviderError::http(404, QStringLiteral(R"({"error":"model 'llama3.2:3b' not found"})")));
}

TEST_F(OllamaExchange, ListModelsWithSizes)
{
    server.enqueue(200, R"({"models":[)"
                        R"({"name":"a:7b","size":4661224676},)"
                        R"({"name":"no-size"},)"
                        R"({"size":12},)"
                        R"({"name":"fraction","size":12.75},)"
                        R"({"name":"huge","size":1e300},)"
                        R"({"name":"negative huge","size":-1e300},)"
                        R"({"name":"size as text","size":"12"}]})");
    const QList<OllamaThemeModel::ListedModel> expected{
        {QStringLiteral("a:7b"), 4661224676},   {QStringLiteral("no-size"), 0},       {QStringLiteral("fraction"), 12},
        {QStringLiteral("huge"), 0},            {QStringLiteral("negative huge"), 0}, {QStringLiteral("size as text"), 0},
    };
    EXPECT_EQ(model().listModels(), expected);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/tags");
    server.enqueue(200, R"({"models":[{"name":"a"},[]]})");
    EXPECT_TRUE(model().listModels().isEmpty());
}

TEST(OllamaThemeModel, NoServerOnThePort)
{
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
    const OllamaThemeModel model(QStringLiteral("m"), base, std::make_shared<CurlTransport>());
    const ProviderError error = providerFailure([&] { model.answer(sampleRequest(AnswerShape::themeNumber(2), false)); });
    EXPECT_EQ(error.kind(), ProviderError::Kind::unreachable);
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_THROW(model.listModels(), ConnectionError);
    EXPECT_EQ(OllamaThemeModel::local(), QUrl(QStringLiteral("http://127.0.0.1:11434")));
    EXPECT_EQ(model.kind(), ProviderKind::localServer);
}

} // namespace
} // namespace velmora
