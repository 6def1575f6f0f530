#include "app/study/testing/on_device_server.h"

#include "app/study/theme_model_services.h"
#include "core/language_models/memory_key_store.h"
#include "platform/http/curl_transport.h"
#include "platform/language_model/llama_server_runtime.h"

namespace velmora::testing_support {

void useOnDeviceServer(const QUrl &server)
{
    ThemeModelServices services;
    services.keys = std::make_shared<MemoryKeyStore>();
    services.transport = std::make_shared<CurlTransport>();
    services.onDevice = [server] {
        return std::make_shared<LlamaServerRuntime>(std::make_shared<CurlTransport>(), server);
    };
    ThemeModelServices::replace(services);
}

} // namespace velmora::testing_support
