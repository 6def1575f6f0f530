// Whether a failed request left the machine, as the real transport reports
// it: the recording wrapper records a "sent" event exactly for those.
#include "core/language_models/connection_error.h"
#include "core/language_models/provider_error.h"
#include "core/language_models/recording_theme_model.h"
#include "core/test_support/loopback_http_server.h"
#include "core/test_support/silent_port.h"
#include "platform/http/curl_transport.h"

#include <gtest/gtest.h>


#include <functional>

namespace velmora {
namespace {

using testing_support::LoopbackHttpServer;

HTTPRequest posting(std::uint16_t port)
{
    HTTPRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/messages").arg(port));
    request.method = "POST";
    request.body = R"({"messages":[{"content":"P1 said so","role":"user"}]})";
    request.timeoutSeconds = 1;
    return request;
}

TEST(RequestDelivery, TransportFailuresTellWhetherTheRequestLeft)
{
    testing_support::SilentPort silent;
    LoopbackHttpServer server;
    // Closes the connection after reading the request, without a reply.
    server.enqueue(LoopbackHttpServer::Reply{200, {}, {}, "\r\n"});
    server.enqueue(LoopbackHttpServer::Reply{200, {}, {}, "HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\n{\"con"});
    const struct {
        const char *name;
        std::uint16_t port;
        bool left;
    } cases[] = {
        {"refused", LoopbackHttpServer::closedPort(), false},
        {"timed out after sending", silent.port(), true},
        {"closed without a reply", server.port(), true},
        {"closed mid-reply", server.port(), true},
    };
    const CurlTransport transport;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            transport.send(posting(c.port));
            ADD_FAILURE() << "the request did not fail";
        } catch (const ConnectionError &error) {
            EXPECT_EQ(RecordingThemeModel::leftTheMachine(error), c.left) << error.description().toStdString();
            // The providers for local servers pass it on as unreachable.
            EXPECT_EQ(RecordingThemeModel::leftTheMachine(
                          ProviderError::unreachable(error.description(), error.requestSent())),
                      c.left);
        } catch (const ProviderError &error) {
            EXPECT_EQ(error.kind(), ProviderError::Kind::unreachable);
            EXPECT_EQ(RecordingThemeModel::leftTheMachine(error), c.left) << error.what();
        }
    }
    EXPECT_EQ(server.requests().size(), 2);

    HTTPRequest unresolvable = posting(80);
    unresolvable.url = QUrl(QStringLiteral("http://no-such-host.invalid/v1/messages"));
    try {
        transport.send(unresolvable);
        ADD_FAILURE() << "the request did not fail";
    } catch (const ConnectionError &error) {
        EXPECT_FALSE(RecordingThemeModel::leftTheMachine(error)) << error.description().toStdString();
    }
}

} // namespace
} // namespace velmora
