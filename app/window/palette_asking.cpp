#include "app/window/palette_asking.h"

#include "app/study/theme_model_services.h"
#include "app/window/window_tr.h"
#include "core/engines/study_asker.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/on_device_theme_model.h"
#include "core/study/people.h"
#include "core/study/study_file.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/embedding/on_device_lemmatiser.h"

namespace velmora {

PaletteAsking::Maker PaletteAsking::standard()
{
    return [](const QString &question, const QList<StudyInterview> &interviews, const QString &language) {
        // The services are read here, on the main thread; the engine itself
        // only runs on the worker.
        std::shared_ptr<const LanguageModelRuntime> runtime = ThemeModelServices::current().onDevice();
        auto asker = std::make_shared<StudyAsker>(std::make_shared<OnDeviceThemeModel>(false, runtime),
                                                  std::make_shared<OnDeviceEmbedder>(language),
                                                  std::make_shared<OnDeviceLemmatiser>());
        asker->candidates = 15;
        return Engine{[asker, question, interviews] { return asker->ask(question, interviews); },
                      [runtime] { return runtime && runtime->isAvailable(); }};
    };
}

static PaletteAsking::Maker &maker()
{
    static PaletteAsking::Maker current = PaletteAsking::standard();
    return current;
}

const PaletteAsking::Maker &PaletteAsking::current()
{
    return maker();
}

void PaletteAsking::replace(Maker replacement)
{
    maker() = std::move(replacement);
}

QList<StudyInterview> PaletteAsking::interviews(const StudyFile &study)
{
    QList<StudyInterview> read;
    for (const InterviewRecord &interview : study.interviews)
        if (std::optional<StudyInterview> asked = People::forAsking(interview))
            read.append(std::move(*asked));
    return read;
}

QString PaletteAsking::language(const StudyFile &study)
{
    if (study.interviews.isEmpty() || !study.interviews.first().transcript)
        return QStringLiteral("en");
    return study.interviews.first().transcript->language;
}

PaletteAsking::Outcome PaletteAsking::run(const Engine &engine)
{
    try {
        return {engine.ask(), std::nullopt};
    } catch (...) {
        // Whatever failed, the researcher is told only whether the model is
        // there to answer; the error itself is not shown.
    }
    bool available = false;
    try {
        available = engine.available && engine.available();
    } catch (...) {
    }
    return {std::nullopt, available ? busyMessage() : offMessage()};
}

QString PaletteAsking::busyMessage()
{
    return WindowTr::tr("Velmora couldn't answer just now. Try again in a moment.");
}

QString PaletteAsking::offMessage()
{
    return WindowTr::tr("Answering questions needs the on-device model, which is off on this computer. "
                        "Start the on-device model server, as the README describes.");
}

} // namespace velmora
