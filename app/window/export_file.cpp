#include "app/window/export_file.h"

#include "app/study/study_model.h"
#include "core/exports/methods_record.h"
#include "core/exports/qdpx_export.h"
#include "core/exports/report_export.h"
#include "core/exports/study_tables.h"
#include "core/study/people.h"

namespace velmora {

static QByteArray project(const StudyModel &model, const QMap<QString, QString> &key)
{
    const StudyFile &study = model.file();
    QDPXExport::Input input;
    input.name = study.name;
    input.codebook = study.codebook;
    for (const InterviewRecord &interview : study.interviews) {
        if (interview.transcript)
            input.interviews.append({interview.code, *interview.transcript, interview.excerpts,
                                     People::persons(interview), interview.memo});
    }
    const Date now = Date::now();
    for (const Memo &entry : study.journal.value_or(QList<Memo>()))
        input.notes.append({QStringLiteral("Journal, ") + MethodsRecord::day(entry.created), entry.text, entry.created});
    input.notes.append({QStringLiteral("Methods record"), MethodsRecord::markdown(model.methodsRecord()), now});
    for (const InterviewExcerpt &pair : study.allExcerpts()) {
        // The first of a repeated id wins.
        if (!input.citations.contains(pair.excerpt.id))
            input.citations.insert(pair.excerpt.id, StudyModel::citation(pair.excerpt, pair.interview));
    }
    input.anonymiseWith = key;
    input.now = now;
    return QDPXExport::archive(input);
}

QByteArray ExportFile::bytes(ExportFormat format, const StudyModel &model, bool withMemos,
                             const DocumentRenderer &renderer)
{
    const StudyFile &study = model.file();
    const QMap<QString, QString> key = study.anonymise ? study.anonymiseKey : QMap<QString, QString>();
    const auto report = [&] {
        ReportDocument document = model.reportDocument();
        if (withMemos)
            document.memos = model.memoAppendix();
        return document;
    };
    switch (format) {
    case ExportFormat::pdf:
        return ReportExport::pdf(report(), key, renderer);
    case ExportFormat::web:
        // UTF-8 without a byte order mark.
        return ReportExport::webPage(report(), key).toUtf8();
    case ExportFormat::word:
        return ReportExport::word(report(), key, renderer);
    case ExportFormat::codebookWord:
        return StudyTables::codebookWord(study, key, renderer);
    case ExportFormat::codebookSheet:
        return StudyTables::xlsx(QStringLiteral("Codebook"), StudyTables::codebookRows(study, key), {28, 60, 10, 10},
                                 StudyTables::codebookColumns());
    case ExportFormat::codebookQDC:
        return StudyTables::codebookQDC(study.codebook, study.name, key);
    case ExportFormat::excerptsSheet:
        return StudyTables::xlsx(QStringLiteral("Excerpts"), StudyTables::excerptRows(study, key),
                                 {26, 11, 16, 8, 70, 22, 13}, StudyTables::excerptColumns());
    case ExportFormat::excerptsCSV:
        return StudyTables::csv(StudyTables::excerptRows(study, key), StudyTables::excerptColumns());
    case ExportFormat::qdpx:
        return project(model, key);
    }
    return {};
}

QString ExportFile::proposedName(ExportFormat format, const QString &studyName)
{
    QString name = studyName + ExportFormats::nameSuffix(format);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QChar(u'\0'), QLatin1Char('-'));
    return name + QLatin1Char('.') + ExportFormats::extension(format);
}

QString ExportFile::withExtension(ExportFormat format, const QString &path)
{
    const QString ending = QLatin1Char('.') + ExportFormats::extension(format);
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

} // namespace velmora
