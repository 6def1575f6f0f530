#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// One diarizer of a speaker diarization engine. Failures are PlatformErrors
// carrying the engine's description.
class Diarizer {
public:
    // Which models to load from the folder; absent means the folder's own.
    struct ModelConfig {
        bool operator==(const ModelConfig &) const = default;
    };

    // One stretch of one voice, as the engine gives it.
    struct Segment {
        QString speaker;
        float start = 0;
        float end = 0;
        bool operator==(const Segment &) const = default;
    };

    virtual ~Diarizer() = default;

    // Loads the models from `folder`. Nothing is fetched while the engine is
    // offline, whatever `forceRedownload` says.
    virtual void prepareModels(const QString &folder, const std::optional<ModelConfig> &config,
                               bool forceRedownload) = 0;
    // The voices of one recording; `progress` gets values from 0 to 1.
    virtual QList<Segment> process(const QString &path, const std::function<void(double)> &progress = {}) = 0;
};

} // namespace velmora
