#pragma once

#include "core/language_models/http_transport.h"

namespace velmora {

// The transport the application uses: libcurl's blocking interface, one
// easy handle per request, so one transport may carry requests from several
// threads at once. Redirects are followed only within the same scheme, host
// and port, so that a key never travels to whoever a redirect names; a
// reply's body is capped; loopback addresses never go through a proxy.
class CurlTransport : public HTTPTransport {
public:
    CurlTransport();

    HTTPResponse send(const HTTPRequest &request) const override;

    static constexpr qsizetype maxBodyBytes = 32 * 1024 * 1024;
    static constexpr int maxRedirects = 10;
};

} // namespace velmora
