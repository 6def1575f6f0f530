#pragma once

#include "core/study/platform_error.h"

namespace velmora {

// A failure of the network layer before any HTTP reply came (no connection,
// a timeout, a refused certificate, a reply too large to take), with the
// system's description. It passes through the transport unchanged; the
// providers that serve local servers turn it into ProviderError::unreachable.
class ConnectionError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

} // namespace velmora
