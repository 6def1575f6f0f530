#pragma once

#include <functional>
#include <memory>

namespace velmora {

class SpeechEngine;

// The machine's speech recognition as the study controller reaches it, held
// in one place and replaced whole, by tests among others. Used on the main
// thread; the engine it gives may be used from any thread.
struct SpeechServices {
    std::function<std::shared_ptr<const SpeechEngine>()> engine;

    // Pocketsphinx with the installed models.
    static SpeechServices standard();
    // The services in use: the standard ones until replaced.
    static const SpeechServices &current();
    static void replace(SpeechServices services);
};

} // namespace velmora
