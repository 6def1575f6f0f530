#include "app/import/imported_files.h"

#include "app/import/rtf_text.h"
#include "app/import/word_text.h"
#include "core/transcripts/transcript_text.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace velmora {

static bool isRecordingType(const QMimeType &type)
{
    const auto audioOrVideo = [](const QString &name) {
        return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"));
    };
    if (audioOrVideo(type.name()))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(), audioOrVideo);
}

const QList<QMimeType> &ImportedFiles::recordingTypes()
{
    static const QList<QMimeType> types = [] {
        QList<QMimeType> found;
        for (const QMimeType &type : QMimeDatabase().allMimeTypes())
            if (isRecordingType(type))
                found.append(type);
        return found;
    }();
    return types;
}

const QList<QMimeType> &ImportedFiles::transcriptTypes()
{
    static const QList<QMimeType> types = [] {
        const QMimeDatabase database;
        QList<QMimeType> found;
        const auto add = [&found](const QMimeType &type) {
            if (type.isValid() && !type.isDefault() && !found.contains(type))
                found.append(type);
        };
        add(database.mimeTypeForName(QStringLiteral("text/plain")));
        add(database.mimeTypeForName(QStringLiteral("text/rtf")));
        for (const char *extension : {"md", "vtt", "srt", "docx"})
            add(database.mimeTypeForFile(QStringLiteral("name.") + QLatin1String(extension),
                                         QMimeDatabase::MatchExtension));
        return found;
    }();
    return types;
}

bool ImportedFiles::isRecording(const QString &path)
{
    return isRecordingType(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension));
}

std::optional<QString> ImportedFiles::readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestTranscript)
        return std::nullopt;
    const QByteArray bytes = file.read(largestTranscript + 1);
    if (bytes.size() > largestTranscript)
        return std::nullopt;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("docx"))
        return WordText::read(bytes, largestTranscript);
    if (extension == QLatin1String("rtf"))
        return RtfText::read(bytes);
    return TranscriptText::decode(bytes);
}

} // namespace velmora
