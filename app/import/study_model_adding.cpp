// Adding files: the study controller's member that turns chosen or dropped
// files into interviews.
#include "app/study/study_model.h"

#include "app/import/import_tr.h"
#include "app/import/imported_files.h"
#include "core/study/bookmark.h"
#include "core/study/date.h"
#include "core/transcripts/transcript_import.h"

#include <QFileInfo>

namespace velmora {

void StudyModel::addFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        InterviewRecord record;
        record.id = QUuid::createUuid();
        // Each file is appended before the next is looked at, so the files
        // of one call take successive free codes.
        record.code = m_file.nextCode();
        record.sourceName = name;

        if (ImportedFiles::isRecording(path)) {
            // Whether the file is still there is the queue's concern.
            record.sourceBookmark = Bookmark::make(path);
            record.status = InterviewStatus::waiting();
        } else if (const qint64 size = QFileInfo(path).size(); size > ImportedFiles::largestTranscript) {
            constexpr qint64 megabyte = 1024 * 1024;
            record.status = InterviewStatus::couldNotTranscribe(
                ImportTr::tr("Velmora couldn't read %1: at %2 MB it is larger than the %3 MB a transcript can be. "
                             "Split it into one file per interview.")
                    .arg(name)
                    .arg((size + megabyte - 1) / megabyte)
                    .arg(ImportedFiles::largestTranscript / megabyte));
        } else if (const std::optional<QString> text = ImportedFiles::readText(path)) {
            const TranscriptImport::Result parsed = TranscriptImport::parse(*text, m_file.language, m_file.question);
            record.transcript = parsed.transcript;
            record.speakers = std::max<int>(1, int(parsed.speakers.size()));
            const QList<Turn> &turns = parsed.transcript.turns;
            if (!turns.isEmpty() && turns.last().start)
                record.duration = *turns.last().start + 30;
            record.status = InterviewStatus::suggesting(0);
            for (const QString &participant : parsed.participantNames) {
                // Read afresh for each name: one already keyed, by an earlier
                // file or by the researcher, keeps its code.
                if (m_file.anonymiseKey.contains(participant))
                    continue;
                change(ImportTr::tr("Anonymise %1").arg(participant), std::nullopt,
                       [&](StudyFile &study) { study.anonymiseKey.insert(participant, record.code); });
            }
        } else {
            record.status = InterviewStatus::couldNotTranscribe(
                ImportTr::tr("Velmora couldn't read %1. Audio, video, or a transcript as text, Word or "
                             "subtitles, works.")
                    .arg(name));
        }

        StudyEvent event;
        event.id = QUuid::createUuid();
        event.at = Date::now();
        event.who = StudyEvent::Who::researcher;
        event.what = StudyEvent::What::interviewAdded;
        event.interview = record.id;
        change(ImportTr::tr("Add Interview"), event, [&](StudyFile &study) { study.interviews.append(record); });
    }
    processQueue();
}

} // namespace velmora
