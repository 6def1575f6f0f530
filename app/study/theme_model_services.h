#pragma once

#include "core/language_models/compatible_theme_model.h"
#include "core/language_models/ollama_theme_model.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace velmora {

class HTTPTransport;
class KeyStore;
class LanguageModelRuntime;

// What the models of theme work reach the outside through: the keyring, the
// network and the on-device model. Held in one place and replaced whole,
// by tests among others. Used on the main thread.
struct ThemeModelServices {
    std::shared_ptr<KeyStore> keys;
    std::shared_ptr<const HTTPTransport> transport;
    // Made afresh on each call, so a changed server address applies at once.
    std::function<std::shared_ptr<const LanguageModelRuntime>()> onDevice;
    // Where the two local model servers listen.
    QUrl ollama = OllamaThemeModel::local();
    QUrl lmStudio = CompatibleThemeModel::lmStudio();

    // The keyring, libcurl and the on-device model server of the settings.
    static ThemeModelServices standard();
    // The services in use: the standard ones until replaced.
    static const ThemeModelServices &current();
    static void replace(ThemeModelServices services);
};

} // namespace velmora
