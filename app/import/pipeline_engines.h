#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class DiarizationEngine;
class LanguageModelRuntime;
class SentenceEmbedder;
class SpeechEngine;
class ThemeModel;
struct StudyFile;

// Where processing an interview gets its engines from. Each factory is
// called afresh for every use, on the main thread, and what it makes is then
// handed to a worker, so a changed setting applies to the next call. Tests
// replace single factories.
struct PipelineEngines {
    std::function<std::shared_ptr<const SpeechEngine>()> speech;
    std::function<std::shared_ptr<const DiarizationEngine>()> diarization;
    // The ready-to-use folder of speaker models, or none. May copy files, so
    // it is called on a worker.
    std::function<std::optional<QString>()> speakerModels;
    // The on-device model that suggests passages and gates drafting.
    std::function<std::shared_ptr<const LanguageModelRuntime>()> onDevice;
    // The model of the study's theme work: filing and naming drafted themes.
    std::function<std::shared_ptr<const ThemeModel>(const StudyFile &)> themeModel;
    std::function<std::shared_ptr<const SentenceEmbedder>(const QString &language)> embedder;

    // Pocketsphinx, our diarizer on the copied model folder, the llama.cpp
    // server of the settings, the researcher's choice of theme model, and
    // sentence vectors made on this computer.
    static PipelineEngines standard();

    // The copy of the speaker models among the application's resources in
    // the data folder's "Models", made when needed; none without them.
    static std::optional<QString> speakerModelFolder();
};

} // namespace velmora
