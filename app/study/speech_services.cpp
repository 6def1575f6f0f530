#include "app/study/speech_services.h"

#include "platform/speech/pocketsphinx_engine.h"

#include <optional>

namespace velmora {

static std::optional<SpeechServices> &slot()
{
    static std::optional<SpeechServices> services;
    return services;
}

SpeechServices SpeechServices::standard()
{
    SpeechServices services;
    // Decoders are made per recognition, so one engine serves every call.
    services.engine = [engine = std::make_shared<const PocketsphinxEngine>()]() -> std::shared_ptr<const SpeechEngine> {
        return engine;
    };
    return services;
}

const SpeechServices &SpeechServices::current()
{
    if (!slot())
        slot() = standard();
    return *slot();
}

void SpeechServices::replace(SpeechServices services)
{
    slot() = std::move(services);
}

} // namespace velmora
