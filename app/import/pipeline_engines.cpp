#include "app/import/pipeline_engines.h"

#include "app/design/resource_folder.h"
#include "app/study/theme_models.h"
#include "core/engines/theme_drafter.h"
#include "core/study/study_file.h"
#include "core/language_models/on_device_coder.h"
#include "core/transcripts/speaker_detector.h"
#include "platform/diarization/local_diarization_engine.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/speech/pocketsphinx_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

PipelineEngines PipelineEngines::standard()
{
    PipelineEngines engines;
    engines.speech = [] { return std::make_shared<PocketsphinxEngine>(); };
    engines.diarization = [] { return std::make_shared<LocalDiarizationEngine>(); };
    engines.speakerModels = [] { return speakerModelFolder(); };
    engines.onDevice = [] { return LlamaServerRuntime::fromSettings(); };
    engines.coder = [](std::shared_ptr<const LanguageModelRuntime> runtime) {
        return std::make_shared<OnDeviceCoder>(std::move(runtime));
    };
    engines.themeModel = &ThemeModels::current;
    engines.drafter = [](const StudyFile &study) -> Drafter {
        const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(study.language), ThemeModels::current(study));
        return [drafter](const QList<Excerpt> &passages, const QString &question, const QString &language) {
            return drafter.draft(passages, question, language);
        };
    };
    return engines;
}

std::optional<QString> PipelineEngines::speakerModelFolder(const QString &dataFolder)
{
    const QString resources = resourceFolder();
    if (resources.isEmpty())
        return std::nullopt;
    const QString models = QDir(resources).filePath(SpeakerDetector::folderName);
    if (!QFileInfo::exists(models))
        return std::nullopt;
    const QString data =
        dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dataFolder;
    if (data.isEmpty())
        return std::nullopt;
    try {
        return SpeakerDetector::prepareCopy(models, QDir(data).filePath(QStringLiteral("Models")));
    } catch (...) {
        // Without models the interview is still transcribed, as one voice.
        return std::nullopt;
    }
}

} // namespace velmora
