// The runtime against a loopback server that answers as llama-server does.
#include "platform/language_model/llama_server_runtime.h"

#include "core/language_models/on_device_coder.h"
#include "core/language_models/on_device_theme_model.h"
#include "core/language_models/language_model_error.h"
#include "platform/http/curl_transport.h"
#include "core/test_support/silent_port.h"
#include "platform/language_model/testing/llama_replies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <gtest/gtest.h>


namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;
using namespace testing_support;

class LlamaServer : public ::testing::Test {
protected:
    std::unique_ptr<LanguageModelSession> session(Guardrails guardrails = Guardrails::standard)
    {
        return runtime->openSession(guardrails, QStringLiteral("Code the chunk."));
    }

    LoopbackHttpServer server;
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
    std::shared_ptr<LlamaServerRuntime> runtime = std::make_shared<LlamaServerRuntime>(transport, server.url());
};

TEST_F(LlamaServer, AvailabilityIsAHealthyAnswer)
{
    // What the server answers to /health, and to /props when it is asked.
    const struct {
        const char *name;
        int status;
        const char *body;
        std::optional<int> propsStatus;
        bool available;
    } cases[] = {
        {"ready", 200, healthOK, 200, true},
        {"started with an API key", 200, healthOK, 401, false},
        {"loading the model", 503, healthLoading, std::nullopt, false},
        {"failing", 500, serverFailure, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        server.enqueue(c.status, c.body);
        if (c.propsStatus)
            server.enqueue(*c.propsStatus, *c.propsStatus == 200 ? propsReply(4096)
                                                                 : QByteArray(R"({"error":{"code":401,"message":"Invalid API Key","type":"authentication_error"}})"));
        EXPECT_EQ(runtime->isAvailable(), c.available);
        const auto requests = server.requests().mid(before);
        ASSERT_EQ(requests.size(), c.propsStatus ? 2 : 1);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, "/health");
        if (c.propsStatus) {
            EXPECT_EQ(requests[1].method, "GET");
            EXPECT_EQ(requests[1].target, "/props");
        }
    }
    const int asked = int(server.requests().size());

    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
    EXPECT_FALSE(LlamaServerRuntime::isAvailable(*transport, refused));
    testing_support::SilentPort silent;
    EXPECT_FALSE(LlamaServerRuntime::isAvailable(*transport, silent.url()));
    // Only a server on this computer is the on-device model.
    for (const char *address : {"", "ftp://127.0.0.1/", "not a url", "http://", "http://192.168.1.20:8080",
                                "http://model.example:8080", "http://127.0.0.1.example/"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(LlamaServerRuntime::isAvailable(*transport, QUrl(QString::fromLatin1(address))));
    }
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(LlamaServer, ServerAddressComesFromTheSettings)
{
    QSettings settings;
    settings.remove(QLatin1String(LlamaServerRuntime::serverSetting));
    EXPECT_EQ(LlamaServerRuntime::configuredServer(), QUrl(QStringLiteral("http://127.0.0.1:8080")));
    settings.setValue(QLatin1String(LlamaServerRuntime::serverSetting), server.url().toString());
    EXPECT_EQ(LlamaServerRuntime::configuredServer(), server.url());
    enqueueHealthy(server);
    EXPECT_TRUE(LlamaServerRuntime::fromSettings()->isAvailable());
    settings.remove(QLatin1String(LlamaServerRuntime::serverSetting));
}

TEST_F(LlamaServer, TokenCountIsTheTokenizersCount)
{
    server.enqueue(200, R"({"tokens":[58,717,60,47969,25,358,6612,2163,704,13]})");
    EXPECT_EQ(runtime->tokenCount(QStringLiteral("[12] Participant: I felt left out.")), 10);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/tokenize");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Text that looks like a template's special token counts as text.
    EXPECT_EQ(request.body, R"({"add_special":false,"content":"[12] Participant: I felt left out.","parse_special":false})");

    server.enqueue(200, R"({"tokens":[]})");
    EXPECT_EQ(OnDeviceCoder(runtime).tokenCount(QString()), 0);
}

TEST_F(LlamaServer, TokenCountFallsBackToAThirdOfTheCharacters)
{
    const struct {
        const char *name;
        int status;
        QByteArray body;
    } failures[] = {
        {"no endpoint", 404, "Not Found"},
        {"not JSON", 200, "tokens"},
        {"no tokens", 200, R"({"count":4})"},
        {"server error", 500, serverFailure},
    };
    const struct {
        QString text;
        int count;
    } texts[] = {
        {QString(), 1},
        {QStringLiteral("hello"), 1},
        {QStringLiteral("abcdef"), 2},
        {QStringLiteral("abcdefghi"), 3},
        // Six family emoji of seven scalars each are six characters.
        {QString::fromUtf8("👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦👩‍👩‍👧‍👦"), 2},
    };
    const OnDeviceCoder coder(runtime);
    for (const auto &failure : failures) {
        for (const auto &t : texts) {
            SCOPED_TRACE(std::string(failure.name) + " / " + t.text.toStdString());
            server.enqueue(failure.status, failure.body);
            EXPECT_THROW(runtime->tokenCount(t.text), LanguageModelError);
            server.enqueue(failure.status, failure.body);
            EXPECT_EQ(coder.tokenCount(t.text), t.count);
        }
    }
    const auto refused = std::make_shared<LlamaServerRuntime>(
        transport, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    EXPECT_EQ(OnDeviceCoder(refused).tokenCount(QStringLiteral("abcdefghi")), 3);
}

TEST_F(LlamaServer, StructuredRequestIsExact)
{
    enqueueHealthy(server);
    server.enqueue(200, chatReply(QStringLiteral("{\"theme\": 3}")));
    const ModelRequest request{QStringLiteral("File the excerpt under one theme."),
                               QStringLiteral("Excerpt: \"We waited months.\"\n1. Waiting\n2. Money"),
                               AnswerShape::themeNumber(5), true, {}};
    const ModelReply reply = OnDeviceThemeModel(false, runtime).answer(request);
    EXPECT_EQ(reply.answer, ModelAnswer::themeNumber(3));
    EXPECT_EQ(reply.step, LadderStep::structured);

    const auto chat = server.lastRequest();
    EXPECT_EQ(chat.method, "POST");
    EXPECT_EQ(chat.target, "/v1/chat/completions");
    EXPECT_EQ(chat.header("Content-Type"), "application/json");
    const char *schema =
        R"({"additionalProperties":false,"properties":{"theme":{"description":"The number of the theme this excerpt belongs to, or 0 if none fits","maximum":5,"minimum":0,"type":"integer"}},"required":["theme"],"title":"Pick","type":"object"})";
    QJsonObject expected = json(R"({
        "model": "local",
        "messages": [{"role": "system", "content": ""},
                     {"role": "user", "content": "Excerpt: \"We waited months.\"\n1. Waiting\n2. Money"}],
        "response_format": {"type": "json_schema", "json_schema": {"name": "Pick", "strict": true, "schema": {}}},
        "max_tokens": 24, "temperature": 0, "top_k": 1, "stream": false,
        "chat_template_kwargs": {"enable_thinking": false}})");
    QJsonArray messages = expected.value(QStringLiteral("messages")).toArray();
    messages[0] = QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                              {QStringLiteral("content"),
                               QStringLiteral("File the excerpt under one theme.\n\nAnswer with one JSON object that "
                                              "matches this JSON schema:\n")
                                   + QString::fromLatin1(schema)}};
    expected.insert(QStringLiteral("messages"), messages);
    QJsonObject format = expected.value(QStringLiteral("response_format")).toObject();
    QJsonObject wrapper = format.value(QStringLiteral("json_schema")).toObject();
    wrapper.insert(QStringLiteral("schema"), json(schema));
    format.insert(QStringLiteral("json_schema"), wrapper);
    expected.insert(QStringLiteral("response_format"), format);
    EXPECT_EQ(bodyOf(chat), expected);
}

TEST_F(LlamaServer, SchemaAndCapFollowTheShape)
{
    const struct {
        const char *name;
        AnswerShape shape;
        const char *reply;
        const char *schema;
        int maxTokens;
    } cases[] = {
        {"theme number up to 0", AnswerShape::themeNumber(0), R"({"theme":0})",
         R"({"additionalProperties":false,"properties":{"theme":{"description":"The number of the theme this excerpt belongs to, or 0 if none fits","maximum":0,"minimum":0,"type":"integer"}},"required":["theme"],"title":"Pick","type":"object"})",
         24},
        {"choice", AnswerShape::choice({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")}),
         R"({"answer":"partly"})",
         R"({"additionalProperties":false,"properties":{"answer":{"enum":["yes","partly","no"],"title":"Answer","type":"string"}},"required":["answer"],"title":"Choice","type":"object"})",
         16},
        {"cited answer over 0 passages", AnswerShape::citedAnswer(0), R"({"answer":"Yes.","cites":[1]})",
         R"({"additionalProperties":false,"properties":{"answer":{"description":"Two or three sentences answering the question from the passages only","type":"string"},"cites":{"description":"The numbers of the passages the answer uses","items":{"maximum":1,"minimum":1,"type":"integer"},"type":"array"}},"required":["answer","cites"],"title":"CitedAnswer","type":"object"})",
         450},
        {"cited answer over 4 passages", AnswerShape::citedAnswer(4), R"({"answer":"Yes.","cites":[4]})",
         R"({"additionalProperties":false,"properties":{"answer":{"description":"Two or three sentences answering the question from the passages only","type":"string"},"cites":{"description":"The numbers of the passages the answer uses","items":{"maximum":4,"minimum":1,"type":"integer"},"type":"array"}},"required":["answer","cites"],"title":"CitedAnswer","type":"object"})",
         450},
        {"name and summary", AnswerShape::nameAndSummary(), R"({"name":"Waiting","summary":"They waited."})",
         R"({"additionalProperties":false,"properties":{"name":{"description":"A theme name of 2 to 6 words, in the requested language","type":"string"},"summary":{"description":"One sentence describing the theme from the participant's point of view","type":"string"}},"required":["name","summary"],"title":"ThemeName","type":"object"})",
         160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        enqueueHealthy(server);
        server.enqueue(200, chatReply(QString::fromLatin1(c.reply)));
        const ModelReply reply =
            OnDeviceThemeModel(false, runtime).answer(ModelRequest{QStringLiteral("Do it."), QStringLiteral("Here."), c.shape, false, {}});
        EXPECT_EQ(reply.step, LadderStep::structured);
        EXPECT_EQ(reply.answer, c.shape.parseJSON(QString::fromLatin1(c.reply)));
        ASSERT_TRUE(reply.answer.has_value());

        const QJsonObject body = bodyOf(server.lastRequest());
        const QJsonObject format = body.value(QStringLiteral("response_format")).toObject();
        EXPECT_EQ(format.value(QStringLiteral("type")).toString(), QStringLiteral("json_schema"));
        const QJsonObject wrapper = format.value(QStringLiteral("json_schema")).toObject();
        EXPECT_EQ(wrapper.value(QStringLiteral("schema")).toObject(), json(c.schema));
        EXPECT_EQ(wrapper.value(QStringLiteral("name")), json(c.schema).value(QStringLiteral("title")));
        EXPECT_EQ(body.value(QStringLiteral("max_tokens")).toInt(-1), c.maxTokens);
        EXPECT_EQ(systemMessageOf(server.lastRequest()),
                  QStringLiteral("Do it.") + LlamaServerRuntime::schemaIntroduction() + QString::fromLatin1(c.schema));
        // Without fixed sampling the server's own sampling applies.
        EXPECT_FALSE(body.contains(QStringLiteral("temperature")));
        EXPECT_FALSE(body.contains(QStringLiteral("top_k")));
    }
}

TEST_F(LlamaServer, GuardrailsAndTextMode)
{
    const GenerationSchema schema{QStringLiteral("Pick"), json(R"({"type":"object"})")};
    const struct {
        const char *name;
        Guardrails guardrails;
        bool structured;
        QString system;
    } cases[] = {
        {"standard structured", Guardrails::standard, true,
         QStringLiteral("Code the chunk.") + LlamaServerRuntime::schemaIntroduction() + QStringLiteral("{\"type\":\"object\"}")},
        {"permissive structured", Guardrails::permissiveContentTransformations, true,
         LlamaServerRuntime::permissivePreamble() + QStringLiteral("\n\nCode the chunk.")
             + LlamaServerRuntime::schemaIntroduction() + QStringLiteral("{\"type\":\"object\"}")},
        {"standard text", Guardrails::standard, false, QStringLiteral("Code the chunk.")},
        {"permissive text", Guardrails::permissiveContentTransformations, false,
         LlamaServerRuntime::permissivePreamble() + QStringLiteral("\n\nCode the chunk.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(200, chatReply(QStringLiteral("{}")));
        const GenerationOptions options{false, std::nullopt};
        const QString answer = c.structured ? session(c.guardrails)->respond(QStringLiteral("Chunk"), schema, options)
                                            : session(c.guardrails)->respond(QStringLiteral("Chunk"), options);
        EXPECT_EQ(answer, QStringLiteral("{}"));
        const QJsonObject body = bodyOf(server.lastRequest());
        EXPECT_EQ(systemMessageOf(server.lastRequest()), c.system);
        EXPECT_EQ(userMessageOf(server.lastRequest()), QStringLiteral("Chunk"));
        EXPECT_EQ(body.contains(QStringLiteral("response_format")), c.structured);
        EXPECT_FALSE(body.contains(QStringLiteral("max_tokens")));
        EXPECT_FALSE(body.contains(QStringLiteral("temperature")));
    }
    server.enqueue(200, chatReply(QStringLiteral("3")));
    EXPECT_EQ(session()->respond(QStringLiteral("Chunk"), GenerationOptions{true, 24}), QStringLiteral("3"));
    const QJsonObject body = bodyOf(server.lastRequest());
    EXPECT_EQ(body.value(QStringLiteral("temperature")), QJsonValue(0));
    EXPECT_EQ(body.value(QStringLiteral("top_k")), QJsonValue(1));
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")), QJsonValue(24));
}

TEST_F(LlamaServer, FailuresAreTyped)
{
    using Kind = LanguageModelError::Kind;
    const GenerationSchema schema{QStringLiteral("Pick"), json(R"({"type":"object"})")};
    const struct {
        const char *name;
        QList<LoopbackHttpServer::Reply> replies;
        bool structured;
        std::optional<int> cap;
        Kind kind;
        std::optional<int> contextSize;
        std::optional<int> tokenCount;
    } cases[] = {
        {"overflow with sizes", {{400, overflowWithSizes, {}, {}}}, true, 24, Kind::contextSizeExceeded, 4096, 5210},
        {"overflow type without sizes",
         {{400, R"({"error":{"code":400,"message":"too long","type":"exceed_context_size_error"}})", {}, {}}},
         false, std::nullopt, Kind::contextSizeExceeded, std::nullopt, std::nullopt},
        {"overflow in an older wording", {{400, overflowOldWording, {}, {}}}, true, 24, Kind::contextSizeExceeded,
         std::nullopt, std::nullopt},
        {"older wording, other sizes",
         {{400, R"({"error":{"code":400,"message":"request (900 tokens) exceeds the available context size (512 tokens), try increasing the context size or enable context shift","type":"invalid_request_error"}})", {}, {}}},
         false, std::nullopt, Kind::contextSizeExceeded, std::nullopt, std::nullopt},
        {"answer cut at a full context, below the cap",
         {{200, chatReply(QStringLiteral("{\"th"), QStringLiteral("length"), 4090, 6), {}, {}}, {200, propsReply(4096), {}, {}}},
         true, 24, Kind::contextSizeExceeded, 4096, 4096},
        {"text cut at a full context without a cap",
         {{200, chatReply(QStringLiteral("Feeling"), QStringLiteral("length"), 3000, 1096), {}, {}}, {200, propsReply(4096), {}, {}}},
         false, std::nullopt, Kind::contextSizeExceeded, 4096, 4096},
        {"cut without a window to read", {{200, chatReply(QStringLiteral("{\"th"), QStringLiteral("length"), 100, 2), {}, {}}, {404, "Not Found", {}, {}}},
         true, 24, Kind::contextSizeExceeded, std::nullopt, 102},
        {"structured answer cut at its cap", {{200, chatReply(QStringLiteral("{\"th"), QStringLiteral("length"), 200, 24), {}, {}}},
         true, 24, Kind::decodingFailure, std::nullopt, std::nullopt},
        {"structured answer cut short of a full context",
         {{200, chatReply(QStringLiteral("{\"th"), QStringLiteral("length"), 200, 6), {}, {}}, {200, propsReply(4096), {}, {}}},
         true, 24, Kind::decodingFailure, std::nullopt, std::nullopt},
        {"grammar fell back to free text", {{200, chatReply(QStringLiteral("Theme 3 fits best.")), {}, {}}}, true, 24,
         Kind::decodingFailure, std::nullopt, std::nullopt},
        {"grammar refused", {{400, grammarFailure, {}, {}}}, true, 24, Kind::failed, std::nullopt, std::nullopt},
        {"server error", {{500, serverFailure, {}, {}}}, false, std::nullopt, Kind::failed, std::nullopt, std::nullopt},
        {"loading", {{503, healthLoading, {}, {}}}, false, std::nullopt, Kind::failed, std::nullopt, std::nullopt},
        {"not JSON", {{502, "<html>Bad gateway</html>", {}, {}}}, true, 24, Kind::failed, std::nullopt, std::nullopt},
        {"no answer in the reply", {{200, R"({"choices":[]})", {}, {}}}, false, std::nullopt, Kind::failed,
         std::nullopt, std::nullopt},
        {"broken reply", {{200, {}, {}, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"choi"}}, false, std::nullopt,
         Kind::failed, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &reply : c.replies)
            server.enqueue(reply);
        const GenerationOptions options{true, c.cap};
        try {
            if (c.structured)
                session()->respond(QStringLiteral("Chunk"), schema, options);
            else
                session()->respond(QStringLiteral("Chunk"), options);
            ADD_FAILURE() << "no failure";
        } catch (const LanguageModelError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
            EXPECT_EQ(error.contextSize(), c.contextSize);
            EXPECT_EQ(error.tokenCount(), c.tokenCount);
            EXPECT_FALSE(error.description().isEmpty());
        }
        if (c.replies.size() > 1) {
            EXPECT_EQ(server.lastRequest().target, "/props");
        }
    }
    // In text mode an answer cut at its cap is still the answer.
    server.enqueue(200, chatReply(QStringLiteral("Feeling left out | I felt"), QStringLiteral("length"), 200, 24));
    EXPECT_EQ(session()->respond(QStringLiteral("Chunk"), GenerationOptions{false, 24}),
              QStringLiteral("Feeling left out | I felt"));
}

TEST_F(LlamaServer, RefusedServerFailsEveryCall)
{
    const auto refused = std::make_shared<LlamaServerRuntime>(
        transport, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    EXPECT_FALSE(refused->isAvailable());
    EXPECT_THROW(refused->tokenCount(QStringLiteral("x")), LanguageModelError);
    EXPECT_THROW(refused->openSession(Guardrails::standard, QString())->respond(QStringLiteral("x"), GenerationOptions{}),
                 LanguageModelError);
    EXPECT_EQ(refused->contextSize(), std::nullopt);

    const LlamaServerRuntime elsewhere(transport, QUrl(QStringLiteral("http://10.0.0.5:8080")));
    EXPECT_THROW(elsewhere.tokenCount(QStringLiteral("x")), LanguageModelError);
    EXPECT_THROW(elsewhere.openSession(Guardrails::standard, QString()), LanguageModelError);
    for (const char *address : {"http://localhost:8080", "http://127.0.0.2:9", "http://[::1]:8080"}) {
        SCOPED_TRACE(address);
        EXPECT_NO_THROW(LlamaServerRuntime(transport, QUrl(QString::fromLatin1(address))).openSession(Guardrails::standard, QString()));
    }
}

} // namespace
} // namespace velmora
