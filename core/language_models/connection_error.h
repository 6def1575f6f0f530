#pragma once

#include "core/study/platform_error.h"

namespace velmora {

// A failure of the network layer before any HTTP reply came (no connection,
// a timeout, a refused certificate, a reply too large to take), with the
// system's description. It passes through the transport unchanged; the
// providers that serve local servers turn it into ProviderError::unreachable.
// `requestSent` says whether the request got as far as the server: a
// timeout after sending has carried the request off the machine, a refused
// connection has not.
class ConnectionError : public PlatformError {
public:
    explicit ConnectionError(const QString &description, bool requestSent = false)
        : PlatformError(description), m_requestSent(requestSent) {}

    bool requestSent() const { return m_requestSent; }

private:
    bool m_requestSent;
};

} // namespace velmora
