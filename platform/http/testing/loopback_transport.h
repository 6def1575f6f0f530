#pragma once

#include "core/language_models/model_request.h"
#include "core/test_support/loopback_http_server.h"
#include "platform/http/curl_transport.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <mutex>

namespace velmora::testing_support {

// The real transport, with every address moved to a loopback test server
// (path and query kept), so that providers with fixed public hosts can be
// tested end to end. It remembers the addresses it was asked for.
class LoopbackTransport : public HTTPTransport {
public:
    explicit LoopbackTransport(const LoopbackHttpServer &server) : m_port(server.port()) {}

    HTTPResponse send(const HTTPRequest &request) const override;

    QList<QUrl> askedFor() const;

private:
    std::uint16_t m_port;
    CurlTransport m_inner;
    mutable std::mutex m_mutex;
    mutable QList<QUrl> m_asked;
};

// A theme request with fixed texts, for provider tests.
ModelRequest sampleRequest(const AnswerShape &shape, bool fixedSampling);

} // namespace velmora::testing_support
