#include "app/model_choice/local_models.h"

#include "app/model_choice/model_choice_tr.h"
#include "core/language_models/compatible_theme_model.h"

#include <sys/sysinfo.h>

#include <cmath>

namespace velmora {

std::optional<QList<OllamaThemeModel::ListedModel>> LocalModels::ollama(const QUrl &base,
                                                                         std::shared_ptr<const HTTPTransport> transport)
{
    try {
        return OllamaThemeModel(QString(), base, std::move(transport)).listModels();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QStringList> LocalModels::lmStudio(const QUrl &base, std::shared_ptr<const HTTPTransport> transport)
{
    try {
        return CompatibleThemeModel(ProviderKind::localServer, QString(), base, std::nullopt, std::move(transport))
            .listModels();
    } catch (...) {
        return std::nullopt;
    }
}

LocalModels::FitLine LocalModels::fit(qint64 bytes, qint64 memory)
{
    // A model needs about a fifth more than its file while it runs.
    const double need = static_cast<double>(bytes) * 1.2 / 1e9;
    const double have = static_cast<double>(memory) / 1e9;
    const QString needed = QString::number(std::ceil(need), 'f', 0);
    if (need < have * 0.5)
        return {ModelChoiceTr::tr("Fits this computer: needs about %1 GB of memory, and this computer has %2 GB")
                    .arg(needed, QString::number(have, 'f', 0)),
                false};
    return {ModelChoiceTr::tr("Tight on this computer: needs about %1 GB of memory while it runs").arg(needed), true};
}

QString LocalModels::sizeText(qint64 bytes)
{
    return ModelChoiceTr::tr("%1 GB").arg(static_cast<double>(bytes) / 1e9, 0, 'f', 1);
}

static std::function<qint64()> &memorySource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 LocalModels::physicalMemory()
{
    if (memorySource())
        return memorySource()();
    struct sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return 0;
    return static_cast<qint64>(info.totalram) * static_cast<qint64>(info.mem_unit);
}

void LocalModels::setPhysicalMemory(std::function<qint64()> source)
{
    memorySource() = std::move(source);
}

} // namespace velmora
