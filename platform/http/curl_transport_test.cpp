#include "platform/http/curl_transport.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/provider_error.h"
#include "core/study/encoding_error.h"
#include "core/test_support/loopback_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;

// The outcome of one call: the reply's object, or the error it failed with.
using Outcome = std::variant<QJsonObject, ProviderError>;

Outcome outcome(const std::function<QJsonObject()> &call)
{
    try {
        return call();
    } catch (const ProviderError &error) {
        return error;
    }
}

class CurlTransportTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    CurlTransport transport;
};

TEST_F(CurlTransportTest, StatusesMapToRepliesAndProviderErrors)
{
    const QByteArray thousand(1000, 'x');
    // Bytes 200 and 201 (counting from 1) are one two-byte character.
    const QByteArray cutCharacter = QByteArray(199, 'x') + "\xC3\xA9" + QByteArray(799, 'x');
    const struct {
        const char *name;
        int status;
        QByteArray body;
        Outcome expected;
    } cases[] = {
        {"200 object", 200, R"({"a":[1,{"b":true}]})", QJsonObject{{"a", QJsonArray{1, QJsonObject{{"b", true}}}}}},
        {"200 empty body", 200, "", QJsonObject{}},
        {"200 not JSON", 200, "hello", QJsonObject{}},
        {"200 a list", 200, "[1,2]", QJsonObject{}},
        {"204 bare value", 204, "", QJsonObject{}},
        {"401 with an error body", 401, R"({"error":{"message":"invalid x-api-key"}})", ProviderError::notAuthorised()},
        {"403", 403, "forbidden", ProviderError::notAuthorised()},
        {"400 with the server's message", 400, R"({"error":{"type":"x","message":"Bad key"}})",
         ProviderError::http(400, QStringLiteral("Bad key"))},
        {"404 with a plain-text error", 404, R"({"error":"no such model"})",
         ProviderError::http(404, QStringLiteral(R"({"error":"no such model"})"))},
        {"429 rate limit", 429, R"({"error":{"message":"Rate limit reached"}})",
         ProviderError::http(429, QStringLiteral("Rate limit reached"))},
        {"500 long plain text", 500, thousand, ProviderError::http(500, QString(200, QLatin1Char('x')))},
        {"500 character cut at 200 bytes", 500, cutCharacter, ProviderError::http(500, QString())},
        {"502 message not text", 502, R"({"error":{"message":7}})", ProviderError::http(502, QStringLiteral(R"({"error":{"message":7}})"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.status, c.body);
        EXPECT_EQ(outcome([&] { return transport.postJSON(server.url("/post"), {}, {}); }), c.expected);
        server.enqueue(c.status, c.body);
        EXPECT_EQ(outcome([&] { return transport.getJSON(server.url("/get"), {}); }), c.expected);
    }
}

TEST_F(CurlTransportTest, PostSendsSortedCompactJSONWithTheCallersHeaders)
{
    const QJsonObject body{
        {"zeta", 1},
        {"alpha", QJsonObject{{"y", "é"}, {"b", QJsonArray{QJsonObject{{"d", 2}, {"c", false}}}}}},
        {"mid", 0.5},
    };
    transport.postJSON(server.url("/v1/messages"), {{"x-api-key", "secret"}, {"anthropic-version", "2026-10-21"}}, body);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/messages");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("x-api-key"), "secret");
    EXPECT_EQ(request.header("anthropic-version"), "2026-10-21");
    EXPECT_FALSE(request.hasHeader("Expect"));
    EXPECT_EQ(request.body, QByteArray(R"({"alpha":{"b":[{"c":false,"d":2}],"y":"é"},"mid":0.5,"zeta":1})"));
}

TEST_F(CurlTransportTest, CallersContentTypeReplacesTheJSONOne)
{
    transport.postJSON(server.url("/"), {{"content-type", "application/vnd.test+json"}}, {{"a", 1}});
    const auto request = server.lastRequest();
    int contentTypes = 0;
    for (const auto &header : request.headers)
        contentTypes += header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(contentTypes, 1);
    EXPECT_EQ(request.header("Content-Type"), "application/vnd.test+json");
}

TEST_F(CurlTransportTest, GetCarriesOnlyTheCallersHeadersAndNoBody)
{
    transport.getJSON(server.url("/api/tags?x=1"), {{"Authorization", "Bearer t"}});
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/tags?x=1");
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_TRUE(request.body.isEmpty());
}

// The real transport, remembering the last request it was handed.
class RecordingTransport : public CurlTransport {
public:
    HTTPResponse send(const HTTPRequest &request) const override
    {
        last = request;
        return CurlTransport::send(request);
    }
    mutable HTTPRequest last;
};

TEST_F(CurlTransportTest, AnswerCallsWaitLongerThanListCalls)
{
    RecordingTransport recording;
    recording.postJSON(server.url("/v1/messages"), {}, {{"a", 1}});
    EXPECT_EQ(recording.last.timeoutSeconds, 120);
    recording.getJSON(server.url("/v1/models"), {});
    EXPECT_EQ(recording.last.timeoutSeconds, 30);
}

TEST_F(CurlTransportTest, NumberThatIsNotFiniteFailsBeforeAnythingIsSent)
{
    for (double bad : {std::nan(""), double(INFINITY)}) {
        const QJsonObject body{{"outer", QJsonObject{{"list", QJsonArray{1, bad}}}}};
        EXPECT_THROW(transport.postJSON(server.url("/"), {}, body), EncodingError);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CurlTransportTest, HeaderValueWithALineBreakOrNulIsNeverSent)
{
    const QByteArray values[] = {
        "sk-secret\n",
        "sk-secret\r\nX-Injected: yes",
        "sk-secret\r",
        QByteArray("sk-\0secret", 10),
    };
    for (const QByteArray &value : values) {
        SCOPED_TRACE(QByteArray(value).replace('\0', "\\0").toStdString());
        const HTTPTransport::Headers headers = {{QStringLiteral("anthropic-version"), QStringLiteral("2023-06-01")},
                                                {QStringLiteral("x-api-key"), QString::fromUtf8(value)}};
        for (bool post : {true, false}) {
            try {
                if (post)
                    transport.postJSON(server.url("/v1/messages"), headers, {{"a", 1}});
                else
                    transport.getJSON(server.url("/v1/models"), headers);
                ADD_FAILURE() << "sent";
            } catch (const ConnectionError &error) {
                EXPECT_FALSE(error.requestSent());
                EXPECT_TRUE(error.description().contains(QLatin1String("x-api-key"))) << error.what();
                EXPECT_FALSE(error.description().contains(QLatin1String("secret"))) << error.what();
                EXPECT_FALSE(error.description().contains(QLatin1String("Injected"))) << error.what();
            }
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CurlTransport, RefusedConnectionIsAConnectionError)
{
    CurlTransport transport;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/v1/models").arg(LoopbackHttpServer::closedPort()));
    try {
        transport.getJSON(url, {});
        FAIL() << "no error";
    } catch (const ConnectionError &error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST_F(CurlTransportTest, ReplyThatIsNotHTTPFails)
{
    server.enqueue(LoopbackHttpServer::Reply{.raw = "SSH-2.0-OpenSSH_9.2\r\n"});
    EXPECT_THROW(transport.getJSON(server.url("/"), {}), ConnectionError);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedOnlyOnTheSameHostAndPort)
{
    LoopbackHttpServer elsewhere;
    // Same scheme, host and port: followed with the same headers; a 307
    // keeps the method and body.
    server.enqueue(LoopbackHttpServer::Reply{307, "", {{"Location", "/moved"}}, {}});
    server.enqueue(200, R"({"ok":true})");
    EXPECT_EQ(transport.postJSON(server.url("/first"), {{"x-api-key", "secret"}}, {{"a", 1}}), (QJsonObject{{"ok", true}}));
    ASSERT_EQ(server.requests().size(), 2);
    const auto second = server.requests()[1];
    EXPECT_EQ(second.method, "POST");
    EXPECT_EQ(second.target, "/moved");
    EXPECT_EQ(second.header("x-api-key"), "secret");
    EXPECT_EQ(second.body, R"({"a":1})");

    // Another port is another server: the key must not travel there.
    server.enqueue(LoopbackHttpServer::Reply{302, "moved", {{"Location", elsewhere.url("/steal").toEncoded()}}, {}});
    EXPECT_EQ(outcome([&] { return transport.postJSON(server.url("/first"), {{"x-api-key", "secret"}}, {}); }),
              Outcome(ProviderError::http(302, QStringLiteral("moved"))));
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // A 303 goes on as a GET without the body.
    server.enqueue(LoopbackHttpServer::Reply{303, "", {{"Location", "/result"}}, {}});
    transport.postJSON(server.url("/first"), {}, {{"a", 1}});
    const auto afterSeeOther = server.lastRequest();
    EXPECT_EQ(afterSeeOther.method, "GET");
    EXPECT_EQ(afterSeeOther.target, "/result");
    EXPECT_TRUE(afterSeeOther.body.isEmpty());
    EXPECT_FALSE(afterSeeOther.hasHeader("Content-Type"));
}

TEST_F(CurlTransportTest, BodiesOverTheCapFail)
{
    const QByteArray big(CurlTransport::maxBodyBytes + 1, 'x');
    const QByteArray exact(CurlTransport::maxBodyBytes, ' ');
    // With a length announced, and without one (read until the close).
    server.enqueue(200, big);
    EXPECT_THROW(transport.getJSON(server.url("/"), {}), ConnectionError);
    server.enqueue(LoopbackHttpServer::Reply{.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big});
    EXPECT_THROW(transport.getJSON(server.url("/"), {}), ConnectionError);
    server.enqueue(200, exact);
    EXPECT_EQ(transport.getJSON(server.url("/"), {}), QJsonObject());
}

// Sets an environment variable for the life of the value.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST_F(CurlTransportTest, LoopbackTrafficNeverGoesThroughAProxyFromTheEnvironment)
{
    LoopbackHttpServer proxy;
    const QByteArray proxyUrl = proxy.url().toEncoded();
    ScopedEnv lower("http_proxy", proxyUrl);
    ScopedEnv upper("HTTP_PROXY", proxyUrl);
    ScopedEnv all("ALL_PROXY", proxyUrl);
    ScopedEnv noLower("no_proxy", QByteArray());
    ScopedEnv noUpper("NO_PROXY", QByteArray());

    transport.getJSON(server.url("/api/tags"), {});
    EXPECT_EQ(server.requests().size(), 1);

    // Any other host does go through the proxy named in the environment.
    transport.getJSON(QUrl(QStringLiteral("http://models.example/v1/models")), {});
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.lastRequest().target, "http://models.example/v1/models");
}

} // namespace
} // namespace velmora
