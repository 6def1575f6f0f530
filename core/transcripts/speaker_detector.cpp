/*
 * Prepares a local copy of the diarization models and runs the engine on a recording with them.
 * prepareCopy trusts a folder that holds the revision marker and otherwise rebuilds it from the
 * source, with the marker written last. detect then works from the folder given to the
 * constructor; it does not call prepareCopy itself, so the folder must be ready beforehand.
 */
#include "core/transcripts/speaker_detector.h"

#include "core/study/platform_error.h"
#include "core/transcripts/diarization_engine.h"
#include "core/transcripts/diarizer.h"
#include "core/transcripts/file_error.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

static fs::path pathOf(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Turns an error code into the one exception type callers expect, with the system's message
// followed by the path concerned.
[[noreturn]] static void fail(const std::error_code &error, const fs::path &path)
{
    throw PlatformError(QString::fromLocal8Bit(error.message()) + QStringLiteral(": ")
                        + QFile::decodeName(QByteArray::fromStdString(path.string())));
}

// Copies the folder's contents with the revision marker last, so that an
// interrupted copy never looks complete.
static void copyFolder(const fs::path &from, const fs::path &to, const fs::path &marker)
{
    std::error_code error;
    fs::create_directories(to, error);
    if (error)
        fail(error, to);
    bool hasMarker = false;
    fs::directory_iterator it(from, error);
    if (error)
        fail(error, from);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            fail(error, from);
        const fs::path name = it->path().filename();
        // The marker is only noted here, because directory order is unspecified and it could come
        // up before the model files.
        if (name == marker) {
            hasMarker = true;
            continue;
        }
        fs::copy(it->path(), to / name, fs::copy_options::recursive, error);
        if (error)
            fail(error, it->path());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops without
    // reaching its own check. Without this one a partial listing would pass as complete.
    if (error)
        fail(error, from);
    if (hasMarker) {
        fs::copy(from / marker, to / marker, error);
        if (error)
            fail(error, from / marker);
    }
}

QString SpeakerDetector::prepareCopy(const QString &from, const QString &into)
{
    const fs::path target = pathOf(into) / pathOf(folderName);
    const fs::path marker = target / pathOf(revisionMarker);
    const QString targetText = QFile::decodeName(QByteArray::fromStdString(target.string()));
    std::error_code error;
    // The overload with an error code lets a missing target count as "no marker" instead of
    // throwing.
    if (fs::exists(fs::symlink_status(marker, error)))
        return targetText;
    // The whole folder goes, so files of an older revision cannot mix with the new ones.
    fs::remove_all(target, error); // nothing there is fine
    error.clear();
    fs::create_directories(pathOf(into), error);
    if (error)
        fail(error, pathOf(into));
    copyFolder(pathOf(from), target, pathOf(revisionMarker));
    // The marker is absent here when the source had none. The copy stays on disk, but the next
    // call will find it incomplete and rebuild it.
    if (!fs::exists(fs::symlink_status(marker, error)))
        throw FileError(FileError::Kind::readCorruptFile, targetText);
    return targetText;
}

QList<SpeakerSpan> SpeakerDetector::detect(const QString &path, std::optional<int> speakers) const
{
    // Offline mode is set before the engine makes anything.
    m_engine.setOffline(true);
    DiarizerConfig config = m_engine.offlineDefault();
    // Without a given count the engine's default clustering stays as it is.
    if (speakers)
        config.clustering.numSpeakers = *speakers;
    const std::unique_ptr<Diarizer> diarizer = m_engine.makeDiarizer(config);
    diarizer->prepareModels(m_models, std::nullopt, false);
    QList<SpeakerSpan> spans;
    for (const Diarizer::Segment &segment : diarizer->process(path))
        spans.append(SpeakerSpan{double(segment.start), double(segment.end), segment.speaker});
    return spans;
}

} // namespace velmora
