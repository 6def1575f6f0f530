#pragma once

#include "core/engines/draft_theme.h"
#include "core/study/excerpt.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CodingModel;
class DiarizationEngine;
class LanguageModelRuntime;
class SpeechEngine;
class ThemeModel;
struct StudyFile;

// Where processing an interview gets its engines from. Each factory is
// called afresh for every use, so a changed setting applies to the next
// call: the speech and diarization engines and the model folder on the
// worker that uses them, the others on the main thread. Tests replace
// single factories.
struct PipelineEngines {
    std::function<std::shared_ptr<const SpeechEngine>()> speech;
    std::function<std::shared_ptr<const DiarizationEngine>()> diarization;
    // The ready-to-use folder of speaker models, or none; may copy files.
    std::function<std::optional<QString>()> speakerModels;
    // The on-device model that suggests passages and gates drafting.
    std::function<std::shared_ptr<const LanguageModelRuntime>()> onDevice;
    // The coding model that suggests passages, on that on-device model.
    std::function<std::shared_ptr<const CodingModel>(std::shared_ptr<const LanguageModelRuntime>)> coder;
    // The model of the study's theme work: filing and naming drafted themes.
    std::function<std::shared_ptr<const ThemeModel>(const StudyFile &)> themeModel;
    // Groups a study's passages into named draft themes, largest first; may
    // throw when naming fails. Called on a worker.
    using Drafter = std::function<QList<DraftTheme>(const QList<Excerpt> &passages, const QString &question,
                                                    const QString &language)>;
    std::function<Drafter(const StudyFile &)> drafter;

    // Pocketsphinx, our diarizer on the copied model folder, the llama.cpp
    // server of the settings with the on-device coder, the researcher's
    // choice of theme model, and a theme drafter on sentence vectors made on
    // this computer that names groups with that theme model.
    static PipelineEngines standard();

    // The copy of the speaker models among the application's resources in
    // the "Models" folder of `dataFolder` (by default the application's data
    // folder), made when needed; none without them.
    static std::optional<QString> speakerModelFolder(const QString &dataFolder = {});
};

} // namespace velmora
