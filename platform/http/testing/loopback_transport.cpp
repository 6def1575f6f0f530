#include "platform/http/testing/loopback_transport.h"

#include "core/language_models/model_request.h"

#include <gtest/gtest.h>

namespace velmora::testing_support {

HTTPResponse LoopbackTransport::send(const HTTPRequest &request) const
{
    {
        std::lock_guard lock(m_mutex);
        m_asked.append(request.url);
    }
    HTTPRequest moved = request;
    moved.url.setScheme(QStringLiteral("http"));
    moved.url.setHost(QStringLiteral("127.0.0.1"));
    moved.url.setPort(m_port);
    return m_inner.send(moved);
}

QList<QUrl> LoopbackTransport::askedFor() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

ProviderError providerFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProviderError &error) {
        return error;
    } catch (const std::exception &error) {
        ADD_FAILURE() << "failed with another error: " << error.what();
        return ProviderError::unavailable();
    }
    ADD_FAILURE() << "did not fail";
    return ProviderError::unavailable();
}

ModelRequest sampleRequest(const AnswerShape &shape, bool fixedSampling)
{
    return ModelRequest{
        .instructions = QStringLiteral("File the excerpt under one theme."),
        .prompt = QStringLiteral("Excerpt: \"We waited months.\"\n1. Waiting\n2. Money"),
        .shape = shape,
        .fixedSampling = fixedSampling,
        .passages = {QUuid::fromString(QStringLiteral("{6A1B2C3D-0000-4000-8000-000000000001}"))},
    };
}

} // namespace velmora::testing_support
