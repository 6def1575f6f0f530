#include "app/study/theme_model_services.h"

#include "platform/http/curl_transport.h"
#include "platform/key_store/keychain_key_store.h"
#include "platform/language_model/llama_server_runtime.h"

#include <optional>

namespace velmora {

static std::optional<ThemeModelServices> &slot()
{
    static std::optional<ThemeModelServices> services;
    return services;
}

ThemeModelServices ThemeModelServices::standard()
{
    ThemeModelServices services;
    services.keys = std::make_shared<KeychainKeyStore>();
    services.transport = std::make_shared<CurlTransport>();
    services.onDevice = [transport = services.transport]() -> std::shared_ptr<const LanguageModelRuntime> {
        return std::make_shared<LlamaServerRuntime>(transport, LlamaServerRuntime::configuredServer());
    };
    return services;
}

const ThemeModelServices &ThemeModelServices::current()
{
    if (!slot())
        slot() = standard();
    return *slot();
}

void ThemeModelServices::replace(ThemeModelServices services)
{
    slot() = std::move(services);
}

} // namespace velmora
