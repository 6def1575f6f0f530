#pragma once

#include <QList>
#include <QMimeType>
#include <QString>

#include <optional>

namespace velmora {

// The files a study takes in: the types of recordings and transcripts the
// open panel offers, and the reading of a transcript file.
class ImportedFiles {
public:
    ImportedFiles() = delete;

    // A transcript file larger than this, or a Word document whose text
    // part inflates past it, is not read: it would be held whole on the
    // main thread.
    static constexpr qint64 largestTranscript = 50 * 1024 * 1024;

    // Every known type that is, or inherits, an audio or video type.
    static const QList<QMimeType> &recordingTypes();
    // Plain text, RTF, then the types of the extensions md, vtt, srt and
    // docx, each where the system knows one.
    static const QList<QMimeType> &transcriptTypes();

    // Whether the file is a recording by the type of its name's extension;
    // every other file is taken as a transcript.
    static bool isRecording(const QString &path);

    // The text of a transcript file: a Word document (docx), an RTF
    // document (rtf) or otherwise text in UTF-8, or in UTF-16 or UTF-32
    // after their byte order mark; the extension's case does not matter.
    // Absent when the file cannot be read as such, or is too large.
    static std::optional<QString> readText(const QString &path);
};

} // namespace velmora
