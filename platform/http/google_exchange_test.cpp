// The Google provider over the real transport, against a loopback server
// standing in for the public API.
#include "core/language_models/google_theme_model.h"
#include "platform/http/testing/loopback_transport.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::LoopbackTransport;
using testing_support::providerFailure;
using testing_support::sampleRequest;

class GoogleExchange : public ::testing::Test {
protected:
    GoogleThemeModel model(const QString &name = QStringLiteral("gemini-flash-latest"))
    {
        return GoogleThemeModel(name, QStringLiteral("AIza-1"), transport);
    }

    LoopbackHttpServer server;
    std::shared_ptr<LoopbackTransport> transport = std::make_shared<LoopbackTransport>(server);
};

TEST_F(GoogleExchange, GenerateContentRequestIsExact)
{
    const auto expectedBody = [](const char *temperature) {
        return QByteArray(R"({"contents":[{"parts":[{"text":)") + testing_support::samplePromptJSON
            + R"(}],"role":"user"}],"generationConfig":{"responseJsonSchema":)" + testing_support::themeNumberSchemaJSON
            + R"(,"responseMimeType":"application/json")" + temperature + R"(},"systemInstruction":{"parts":[{"text":)"
            + testing_support::sampleInstructionsJSON + R"(}]}})";
    };
    const struct {
        bool fixed;
        const char *temperature;
    } cases[] = {{true, R"(,"temperature":0)"}, {false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixed);
        server.enqueue(200, R"({"candidates":[{"content":{"parts":[{"text":"{\"theme\":1}"}]},"finishReason":"STOP"}]})");
        const ModelReply reply = model().answer(sampleRequest(AnswerShape::themeNumber(2), c.fixed));
        EXPECT_EQ(reply.answer, ModelAnswer::themeNumber(1));
        const auto request = server.lastRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/v1beta/models/gemini-flash-latest:generateContent");
        EXPECT_EQ(request.header("x-goog-api-key"), "AIza-1");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.body, expectedBody(c.temperature));
    }
    EXPECT_EQ(transport->askedFor().value(0).toString(),
              GoogleThemeModel::base().toString() + QStringLiteral("/models/gemini-flash-latest:generateContent"));
    EXPECT_EQ(GoogleThemeModel::base().scheme(), QStringLiteral("https"));
}

TEST_F(GoogleExchange, TypedModelNameCannotChangeTheAddress)
{
    const struct {
        const char *model;
        const char *target;
    } cases[] = {
        {"../../v1/files?key=x#y", "/v1beta/models/..%2F..%2Fv1%2Ffiles%3Fkey%3Dx%23y:generateContent"},
        {"gemini pro", "/v1beta/models/gemini%20pro:generateContent"},
        {"..", "/v1beta/models/..:generateContent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        model(QLatin1String(c.model)).answer(sampleRequest(AnswerShape::themeNumber(2), false));
        EXPECT_EQ(server.lastRequest().target, QByteArray(c.target));
    }
}

TEST_F(GoogleExchange, RepliesAreReadInOrder)
{
    const struct {
        const char *name;
        QByteArray reply;
        std::optional<ModelAnswer> answer;
        LadderStep step;
        std::optional<QString> note;
    } cases[] = {
        {"blocked prompt wins over candidates",
         R"({"promptFeedback":{"blockReason":"SAFETY"},"candidates":[{"content":{"parts":[{"text":"{\"theme\":1}"}]}}]})",
         std::nullopt, LadderStep::declined, QStringLiteral("declined (SAFETY)")},
        {"no finish reason reads as STOP", R"({"candidates":[{"content":{"parts":[{"text":"{\"theme\":2}"}]}}]})",
         ModelAnswer::themeNumber(2), LadderStep::structured, std::nullopt},
        {"stopped early", R"({"candidates":[{"content":{"parts":[{"text":"{\"theme\":2}"}]},"finishReason":"MAX_TOKENS"}]})",
         std::nullopt, LadderStep::declined, QStringLiteral("stopped (MAX_TOKENS)")},
        {"empty candidates", R"({"candidates":[]})", std::nullopt, LadderStep::structured, std::nullopt},
        {"no candidates", R"({"usageMetadata":{"promptTokenCount":3}})", std::nullopt, LadderStep::structured, std::nullopt},
        {"parts joined", R"({"candidates":[{"content":{"parts":[{"text":"{\"theme\""},{"inline":1},{"text":":0}"}]}}]})",
         ModelAnswer::themeNumber(0), LadderStep::structured, std::nullopt},
        {"block reason not text", R"({"promptFeedback":{"blockReason":1},"candidates":[{"content":{"parts":[{"text":"{\"theme\":1}"}]}}]})",
         ModelAnswer::themeNumber(1), LadderStep::structured, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(200, c.reply);
        const ModelReply reply = model().answer(sampleRequest(AnswerShape::themeNumber(2), false));
        EXPECT_EQ(reply.answer, c.answer);
        EXPECT_EQ(reply.step, c.step);
        EXPECT_EQ(reply.note, c.note);
        EXPECT_EQ(reply.costUSD, std::nullopt);
    }
}

TEST_F(GoogleExchange, RefusedKeyAndRateLimit)
{
    server.enqueue(403, R"({"error":{"code":403,"message":"API key not valid."}})");
    EXPECT_EQ(providerFailure([&] { model().answer(sampleRequest(AnswerShape::choice({"yes", "no"}), true)); }),
              ProviderError::notAuthorised());
    server.enqueue(400, R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT","details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"API_KEY_INVALID","domain":"googleapis.com"}]}})");
    EXPECT_EQ(providerFailure([&] { model().answer(sampleRequest(AnswerShape::choice({"yes", "no"}), true)); }),
              ProviderError::notAuthorised());
    // Another bad request stays what it is.
    server.enqueue(400, R"({"error":{"code":400,"message":"Invalid JSON payload","status":"INVALID_ARGUMENT","details":[{"reason":"BAD_REQUEST"}]}})");
    EXPECT_EQ(providerFailure([&] { model().answer(sampleRequest(AnswerShape::choice({"yes", "no"}), true)); }),
              ProviderError::http(400, QStringLiteral("Invalid JSON payload")));
    server.enqueue(429, R"({"error":{"code":429,"message":"Resource has been exhausted"}})");
    EXPECT_EQ(providerFailure([&] { model().answer(sampleRequest(AnswerShape::choice({"yes", "no"}), true)); }),
              ProviderError::http(429, QStringLiteral("Resource has been exhausted")));
}

} // namespace
} // namespace velmora
