// The on-device theme model and coder down their fallback ladders, over the
// runtime and the real transport, against a loopback server answering as
// llama-server does.
#include "core/language_models/on_device_coder.h"
#include "core/language_models/on_device_theme_model.h"
#include "core/language_models/coding_error.h"
#include "core/language_models/language_model_error.h"
#include "core/language_models/provider_error.h"
#include "platform/http/curl_transport.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/language_model/testing/llama_replies.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

using namespace testing_support;
using Reply = LoopbackHttpServer::Reply;

const QString serverFailureNote = QStringLiteral("the model server answered 500: Internal error");
const QString overflowNote = QStringLiteral("context size exceeded: 5210 tokens for a context of 4096");
const QString freeTextNote = QStringLiteral("decoding failure: the answer is not a JSON object");

Reply ok(const QString &content)
{
    return Reply{200, chatReply(content), {}, {}};
}

// The kind of ProviderError that `call` throws.
std::optional<ProviderError::Kind> providerFailureKind(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProviderError &error) {
        return error.kind();
    }
    return std::nullopt;
}

const Reply failing{500, serverFailure, {}, {}};
const Reply overflowing{400, overflowWithSizes, {}, {}};

class OnDevice : public ::testing::Test {
protected:
    void script(const QList<Reply> &replies)
    {
        for (const Reply &reply : replies)
            server.enqueue(reply);
    }
    // The chat requests the server received, in order.
    QList<LoopbackHttpServer::Request> chats() const
    {
        QList<LoopbackHttpServer::Request> result;
        for (const auto &request : server.requests()) {
            if (request.target == "/v1/chat/completions")
                result.append(request);
        }
        return result;
    }
    static bool permissive(const LoopbackHttpServer::Request &request)
    {
        return systemMessageOf(request).startsWith(LlamaServerRuntime::permissivePreamble());
    }
    static bool structured(const LoopbackHttpServer::Request &request)
    {
        return bodyOf(request).contains(QStringLiteral("response_format"));
    }

    LoopbackHttpServer server;
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
    std::shared_ptr<LlamaServerRuntime> runtime = std::make_shared<LlamaServerRuntime>(transport, server.url());
};

const ModelRequest themeRequest{QStringLiteral("File the excerpt under one theme."),
                                QStringLiteral("Excerpt: \"We waited months.\"\n1. Waiting\n2. Money"),
                                AnswerShape::themeNumber(2), true, {}};

TEST_F(OnDevice, ThemeLadder)
{
    const struct {
        const char *name;
        QList<Reply> replies;
        std::optional<ModelAnswer> answer;
        LadderStep step;
        std::optional<QString> note;
    } cases[] = {
        {"first rung answers", {ok(QStringLiteral("{\"theme\": 2}"))}, ModelAnswer::themeNumber(2), LadderStep::structured,
         std::nullopt},
        {"first rung fails", {failing, ok(QStringLiteral("{\"theme\":1}"))}, ModelAnswer::themeNumber(1),
         LadderStep::permissiveStructured, serverFailureNote},
        {"first answer does not parse", {ok(QStringLiteral("{\"theme\":9}")), ok(QStringLiteral("{\"theme\":1}"))},
         ModelAnswer::themeNumber(1), LadderStep::permissiveStructured, std::nullopt},
        {"first rung over the context", {overflowing, ok(QStringLiteral("{\"theme\":0}"))}, ModelAnswer::themeNumber(0),
         LadderStep::permissiveStructured, overflowNote},
        {"first answer cut at a full context",
         {Reply{200, chatReply(QStringLiteral("{\"the"), QStringLiteral("length"), 4090, 6), {}, {}},
          Reply{200, propsReply(4096), {}, {}}, ok(QStringLiteral("{\"theme\":1}"))},
         ModelAnswer::themeNumber(1), LadderStep::permissiveStructured,
         QStringLiteral("context size exceeded: 4096 tokens for a context of 4096")},
        {"plain text answers", {failing, overflowing, ok(QStringLiteral("Theme 2."))}, ModelAnswer::themeNumber(2),
         LadderStep::permissivePlainText, serverFailureNote},
        {"free text, an answer out of range, then plain text that does not parse",
         {ok(QStringLiteral("Waiting, I think")), ok(QStringLiteral("{\"theme\":7}")), ok(QStringLiteral("None of them."))},
         std::nullopt, LadderStep::permissivePlainText, freeTextNote},
        {"every step fails", {failing, overflowing, overflowing}, std::nullopt, LadderStep::declined, serverFailureNote},
        {"no parse, then the plain text step over the context",
         {ok(QStringLiteral("{\"theme\":9}")), ok(QStringLiteral("{\"theme\":-1}")), overflowing}, std::nullopt,
         LadderStep::declined, overflowNote},
    };
    const OnDeviceThemeModel model(false, runtime);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        enqueueHealthy(server);
        script(c.replies);
        const ModelReply reply = model.answer(themeRequest);
        EXPECT_EQ(reply.answer, c.answer);
        EXPECT_EQ(reply.step, c.step);
        EXPECT_EQ(reply.note, c.note);
        EXPECT_EQ(reply.costUSD, std::nullopt);
    }
}

TEST_F(OnDevice, ThemeLadderAsksEachRungAfresh)
{
    enqueueHealthy(server);
    script({failing, failing, failing});
    OnDeviceThemeModel(false, runtime).answer(themeRequest);

    ASSERT_EQ(server.requests().size(), 5);
    EXPECT_EQ(server.requests()[0].target, "/health");
    EXPECT_EQ(server.requests()[1].target, "/props");
    const auto asked = chats();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_FALSE(permissive(asked[0]));
    EXPECT_TRUE(structured(asked[0]));
    EXPECT_TRUE(permissive(asked[1]));
    EXPECT_TRUE(structured(asked[1]));
    EXPECT_EQ(bodyOf(asked[0]).value(QStringLiteral("response_format")),
              bodyOf(asked[1]).value(QStringLiteral("response_format")));
    // The plain-text step: the permissive model, no format, the shape's hint
    // after the prompt, and the same options.
    EXPECT_TRUE(permissive(asked[2]));
    EXPECT_FALSE(structured(asked[2]));
    EXPECT_EQ(systemMessageOf(asked[2]),
              LlamaServerRuntime::permissivePreamble() + QStringLiteral("\n\n") + themeRequest.instructions);
    EXPECT_EQ(userMessageOf(asked[2]),
              themeRequest.prompt + QLatin1Char('\n') + themeRequest.shape.plainTextHint());
    for (const auto &request : asked) {
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("max_tokens")), QJsonValue(24));
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("temperature")), QJsonValue(0));
        EXPECT_EQ(userMessageOf(request).left(themeRequest.prompt.size()), themeRequest.prompt);
    }
}

TEST_F(OnDevice, ThemeModelRefusesBeforeAsking)
{
    // Not ready yet, or no server: nothing but the health check is sent.
    server.enqueue(503, healthLoading);
    EXPECT_EQ(providerFailureKind([&] { OnDeviceThemeModel(false, runtime).answer(themeRequest); }),
              ProviderError::Kind::unavailable);
    EXPECT_EQ(server.requests().size(), 1);

    const auto refused = std::make_shared<LlamaServerRuntime>(
        transport, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    EXPECT_EQ(providerFailureKind([&] { OnDeviceThemeModel(false, refused).answer(themeRequest); }),
              ProviderError::Kind::unavailable);

    // The cloud model is never available in this build.
    EXPECT_FALSE(OnDeviceThemeModel::cloudAvailable());
    EXPECT_EQ(providerFailureKind([&] { OnDeviceThemeModel(true, runtime).answer(themeRequest); }),
              ProviderError::Kind::unavailable);

    // A schema that cannot be built fails first, before any request.
    ModelRequest negative = themeRequest;
    negative.shape = AnswerShape::themeNumber(-1);
    EXPECT_THROW(OnDeviceThemeModel(false, runtime).answer(negative), LanguageModelError);
    EXPECT_THROW(OnDeviceThemeModel(true, runtime).answer(negative), LanguageModelError);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(OnDevice, ThemeModelNames)
{
    EXPECT_EQ(OnDeviceThemeModel(true, runtime).kind(), ProviderKind::appleCloud);
    EXPECT_EQ(OnDeviceThemeModel(true, runtime).modelName(), QStringLiteral("Apple\u2019s cloud"));
    EXPECT_EQ(OnDeviceThemeModel(false, runtime).kind(), ProviderKind::thisMac);
    EXPECT_EQ(OnDeviceThemeModel(false, runtime).modelName(), QStringLiteral("the on-device model"));
}

const QString chunk = QStringLiteral("[7] Participant: I felt left out of it all, every single week.");
const QString codingInstructions = QStringLiteral("Propose coded excerpts.");
const ProposedCode leftOut{QStringLiteral("Feeling left out"), QStringLiteral("I felt left out of it all"), 7};
const QString leftOutJSON =
    QStringLiteral(R"({"excerpts":[{"code":"Feeling left out","quote":"I felt left out of it all","turn":7}]})");

TEST_F(OnDevice, CoderLadder)
{
    const struct {
        const char *name;
        QList<Reply> replies;
        QList<ProposedCode> codes;
        LadderStep step;
        std::optional<QString> error;
    } cases[] = {
        {"first rung answers", {ok(leftOutJSON)}, {leftOut}, LadderStep::structured, std::nullopt},
        {"no excerpts is an answer", {ok(QStringLiteral(R"({"excerpts":[]})"))}, {}, LadderStep::structured, std::nullopt},
        {"first rung fails", {failing, ok(leftOutJSON)}, {leftOut}, LadderStep::permissiveStructured, serverFailureNote},
        {"first answer is no chunk",
         {ok(QStringLiteral(R"({"excerpts":[{"code":"x","quote":"y"}]})")), ok(leftOutJSON)}, {leftOut},
         LadderStep::permissiveStructured,
         QStringLiteral("decoding failure: the answer is not a GeneratedChunk")},
        {"plain text answers",
         {failing, ok(QStringLiteral("free text")),
          ok(QString::fromUtf8("- Feeling left out | “I felt left out of it all” | turn 7.\nno bars here"))},
         {leftOut}, LadderStep::permissivePlainText, serverFailureNote},
        {"every step fails", {failing, failing, failing}, {}, LadderStep::declined, serverFailureNote},
    };
    const OnDeviceCoder coder(runtime);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.replies);
        const ChunkReply reply = coder.code(chunk, codingInstructions);
        EXPECT_EQ(reply.codes, c.codes);
        EXPECT_EQ(reply.step, c.step);
        EXPECT_EQ(reply.error, c.error);
    }
}

TEST_F(OnDevice, CoderThrowsTooLongAtEveryStep)
{
    const Reply cutAtFullContext{200, chatReply(QStringLiteral("{\"excerpts\":[{\"co"), QStringLiteral("length"), 3900, 196), {}, {}};
    const struct {
        const char *name;
        QList<Reply> replies;
        int chats;
    } cases[] = {
        {"first rung", {overflowing}, 1},
        {"first rung cut at a full context", {cutAtFullContext, Reply{200, propsReply(4096), {}, {}}}, 1},
        {"second rung", {failing, overflowing}, 2},
        {"plain text step", {failing, failing, overflowing}, 3},
        {"plain text cut at a full context",
         {failing, failing, Reply{200, chatReply(QStringLiteral("a | b"), QStringLiteral("length"), 4000, 96), {}, {}},
          Reply{200, propsReply(4096), {}, {}}},
         3},
    };
    const OnDeviceCoder coder(runtime);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = chats().size();
        script(c.replies);
        EXPECT_THROW(coder.code(chunk, codingInstructions), CodingError);
        EXPECT_EQ(chats().size() - before, c.chats);
    }
}

TEST_F(OnDevice, CoderRequestsAreExact)
{
    script({failing, failing, failing});
    OnDeviceCoder(runtime).code(chunk, codingInstructions);
    const auto asked = chats();
    ASSERT_EQ(asked.size(), 3);
    // The coder never asks whether the model is there; the caller does.
    EXPECT_EQ(server.requests().size(), 3);

    const char *schema =
        R"({"additionalProperties":false,"properties":{"excerpts":{"description":"Coded excerpts from the participant's turns in this part of the interview","items":{"additionalProperties":false,"properties":{"code":{"description":"A short code label of 2 to 5 words naming what the participant expresses, in the transcript's language","type":"string"},"quote":{"description":"The participant's exact words copied from the transcript, 5 to 40 words, no changes","type":"string"},"turn":{"description":"The number in square brackets of the turn the quote comes from","type":"integer"}},"required":["code","quote","turn"],"title":"GeneratedExcerpt","type":"object"},"maxItems":8,"type":"array"}},"required":["excerpts"],"title":"GeneratedChunk","type":"object"})";
    const QString prompt = QStringLiteral("Code this part of the interview:\n\n") + chunk;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject body = bodyOf(asked[i]);
        EXPECT_EQ(permissive(asked[i]), i == 1);
        EXPECT_TRUE(systemMessageOf(asked[i]).endsWith(codingInstructions + LlamaServerRuntime::schemaIntroduction()
                                                       + QString::fromLatin1(schema)));
        EXPECT_EQ(body.value(QStringLiteral("response_format")).toObject(),
                  QJsonObject({{QStringLiteral("type"), QStringLiteral("json_schema")},
                               {QStringLiteral("json_schema"),
                                QJsonObject{{QStringLiteral("name"), QStringLiteral("GeneratedChunk")},
                                            {QStringLiteral("strict"), true},
                                            {QStringLiteral("schema"), json(schema)}}}}));
        EXPECT_EQ(userMessageOf(asked[i]), prompt);
    }
    EXPECT_TRUE(permissive(asked[2]));
    EXPECT_FALSE(structured(asked[2]));
    EXPECT_EQ(userMessageOf(asked[2]),
              prompt + QStringLiteral("\n\nAnswer with up to 8 lines, each: short code label | the participant's exact "
                                      "words | turn number"));
    // The coder leaves sampling and length to the model.
    for (const auto &request : asked) {
        const QJsonObject body = bodyOf(request);
        EXPECT_FALSE(body.contains(QStringLiteral("max_tokens")));
        EXPECT_FALSE(body.contains(QStringLiteral("temperature")));
        EXPECT_FALSE(body.contains(QStringLiteral("top_k")));
    }
}

} // namespace
} // namespace velmora
