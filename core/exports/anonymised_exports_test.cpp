#include "core/exports/methods_record.h"
#include "core/exports/qdpx_export.h"
#include "core/exports/report_export.h"
#include "core/exports/study_tables.h"

#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/recording_renderer.h"
#include "core/exports/zip_reader.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A study in which a participant's name stands in every text that people
// or models wrote: theme names, definitions and memos, passage labels,
// quotes, roles, memos, the journal, turns, and the report's texts, in
// three casings.
StudyFile plantedStudy()
{
    StudyFile study = testing_support::exportStudy();
    Theme &rest = study.codebook.themes[0];
    rest.name = QStringLiteral("What Mariana\nsaid");
    rest.definition = QStringLiteral("Times MARIANA rests");
    rest.memo->text = QStringLiteral("mariana again");
    InterviewRecord &p2 = study.interviews[0];
    p2.role = QStringLiteral("Mariana's colleague");
    p2.excerpts[0].code = QStringLiteral("mariana napping");
    p2.excerpts[0].quote = QStringLiteral("Mariana and I nap");
    p2.transcript->turns[1].text = QStringLiteral("Mariana and I nap in the car most nights.");
    p2.excerpts[0].at = 0;
    p2.excerpts[3].code = QStringLiteral("Mariana's break");
    p2.memo->text = QStringLiteral("Mariana came in late.");
    study.interviews[1].excerpts[0].code = QStringLiteral("trusts MARIANA");
    study.journal->first().text = QStringLiteral("Met mariana's team.");
    return study;
}

ReportDocument plantedReport(const StudyFile &study)
{
    ReportDocument report = testing_support::exportReport(study);
    report.title = QStringLiteral("Mariana's ward");
    report.summary = QStringLiteral("As mariana says.");
    report.findings[0].heading = QStringLiteral("MARIANA naps");
    report.findings[0].claims[0].text = QStringLiteral("Mariana naps in cars.");
    report.memos[0].heading = QStringLiteral("Memo on Mariana");
    report.memos[0].text = QStringLiteral("mariana\n\nagain");
    return report;
}

// Every text of the bytes, with each member of a ZIP package read out.
QString textOf(const QByteArray &bytes)
{
    if (!bytes.startsWith("PK"))
        return QString::fromUtf8(bytes);
    QString text;
    const ZipReader reader(bytes);
    for (const ZipReader::Entry &entry : reader.entries())
        text += QString::fromUtf8(reader.data(entry));
    return text;
}

TEST(AnonymisedExports, NoWriterThatTakesTheKeyLetsANameOut)
{
    const StudyFile study = plantedStudy();
    const ReportDocument report = plantedReport(study);
    const QMap<QString, QString> key{{QStringLiteral("Mariana"), QStringLiteral("P2")}};
    const testing_support::RecordingRenderer renderer;

    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"report page", ReportExport::webPage(report, key).toUtf8()},
        {"excerpts as CSV", StudyTables::csv(StudyTables::excerptRows(study, key), StudyTables::excerptColumns())},
        {"excerpts as spreadsheet", StudyTables::xlsx(QStringLiteral("Excerpts"), StudyTables::excerptRows(study, key),
                                                      {26, 11, 16, 8, 70, 22, 13}, StudyTables::excerptColumns())},
        {"codebook as CSV", StudyTables::csv(StudyTables::codebookRows(study, key), StudyTables::codebookColumns())},
        {"codebook as spreadsheet", StudyTables::xlsx(QStringLiteral("Codebook"), StudyTables::codebookRows(study, key),
                                                      {28, 60, 10, 10}, StudyTables::codebookColumns())},
        {"codebook file", StudyTables::codebookQDC(study.codebook, study.name, key)},
        {"project", QDPXExport::archive(testing_support::projectInput(study, key))},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString text = textOf(file.bytes);
        EXPECT_FALSE(text.contains(QLatin1String("mariana"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("P2")));
    }

    // The Word codebook's page, as the renderer is handed it.
    ASSERT_TRUE(StudyTables::codebookWord(study, key, renderer).startsWith("PK"));
    EXPECT_FALSE(renderer.pages.last().contains(QLatin1String("mariana"), Qt::CaseInsensitive)) << renderer.pages.last().toStdString();
    // With the switch off, the writers are handed the empty key and leave
    // every text as written.
    EXPECT_TRUE(textOf(StudyTables::codebookQDC(study.codebook, study.name, {})).contains(QLatin1String("What Mariana")));
}

// The project and the codebook file give a theme one identifier, so a
// program that reads both can match them; a line break in a theme's name
// survives an attribute.
TEST(AnonymisedExports, ThemesKeepOneIdentifierAcrossFilesAndTheirLineBreaks)
{
    const StudyFile study = plantedStudy();
    const QString codebook = QString::fromUtf8(StudyTables::codebookQDC(study.codebook, study.name, {}));
    const QString project = QString::fromUtf8(QDPXExport::files(testing_support::projectInput(study)).first().data);
    for (const Theme &theme : study.codebook.themes) {
        const QString guid = QLatin1String("<Code guid=\"") + QDPXExport::themeGuid(theme.id) + QLatin1Char('"');
        EXPECT_TRUE(codebook.contains(guid)) << theme.id.toStdString();
        EXPECT_TRUE(project.contains(guid)) << theme.id.toStdString();
    }
    EXPECT_NE(QDPXExport::themeGuid(QStringLiteral("T00000001")), QDPXExport::themeGuid(QStringLiteral("T00000002")));
    EXPECT_TRUE(codebook.contains(QLatin1String("name=\"What Mariana&#10;said\"")));
    EXPECT_TRUE(project.contains(QLatin1String("name=\"What Mariana&#10;said\"")));
}

} // namespace
} // namespace velmora
