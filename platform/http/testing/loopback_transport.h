#pragma once

#include "core/language_models/model_request.h"
#include "core/language_models/provider_error.h"
#include "core/test_support/loopback_http_server.h"
#include "platform/http/curl_transport.h"

#include <QList>
#include <QUrl>

#include <functional>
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

// The compact JSON of sampleRequest's texts and of a theme-number schema,
// as they stand in request bodies.
inline constexpr const char *sampleInstructionsJSON = R"("File the excerpt under one theme.")";
inline constexpr const char *samplePromptJSON = R"("Excerpt: \"We waited months.\"\n1. Waiting\n2. Money")";
inline constexpr const char *themeNumberSchemaJSON =
    R"({"additionalProperties":false,"properties":{"theme":{"type":"integer"}},"required":["theme"],"type":"object"})";

// The ProviderError that `call` fails with; a test failure and a default
// error when it fails otherwise or not at all.
ProviderError providerFailure(const std::function<void()> &call);

// A theme request with fixed texts, for provider tests.
ModelRequest sampleRequest(const AnswerShape &shape, bool fixedSampling);

} // namespace velmora::testing_support
