#pragma once

#include "core/transcripts/speaker_span.h"

#include <QList>

#include <optional>

namespace velmora {

class DiarizationEngine;

// Tells the voices of a recording apart with an on-device diarization engine
// whose models come from a prepared model folder. Nothing is downloaded.
class SpeakerDetector {
public:
    // The model folder's name, among the resources and in the destination.
    static inline const QString folderName = QStringLiteral("speaker-diarization");
    // The hidden file a complete model folder holds. It names the engine's
    // revision, so a copy made by an older engine counts as incomplete.
    static inline const QString revisionMarker = QStringLiteral(".revision-9");

    SpeakerDetector(const DiarizationEngine &engine, const QString &models) : m_engine(engine), m_models(models) {}

    QString models() const { return m_models; }

    // The usable model folder, `into`/speaker-diarization, copied from `from`
    // unless it already holds the revision marker. File-system failures are
    // PlatformErrors; a copy without the marker is a readCorruptFile
    // FileError naming the folder.
    static QString prepareCopy(const QString &from, const QString &into);

    // The voices' spans in the engine's order, with `speakers` as the exact
    // number of voices when given. The engine's failures pass through.
    QList<SpeakerSpan> detect(const QString &path, std::optional<int> speakers = std::nullopt) const;

private:
    const DiarizationEngine &m_engine;
    QString m_models;
};

} // namespace velmora
