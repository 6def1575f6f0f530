#include "platform/documents/text_document_renderer.h"

#include "core/exports/methods_record.h"
#include "core/exports/report_export.h"
#include "core/exports/study_tables.h"
#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/external_tool.h"
#include "core/exports/zip_reader.h"
#include "platform/documents/document_fonts.h"

#include <QFile>
#include <QFont>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::exportId;
using Kind = StyledText::Kind;

const QMap<QString, QString> zoeKey{{QString::fromUtf8("Zoë"), QStringLiteral("P7")}};

// pdfinfo's fields, by name.
QMap<QString, QString> pdfInfo(const QByteArray &pdf)
{
    const auto run = testing_support::runOnFile(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("%FILE%")},
                                                pdf, QStringLiteral("out.pdf"));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QMap<QString, QString> fields;
    for (const QString &line : run.output.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

TEST(TextDocumentRenderer, ReadsTheReportPageAsStyledText)
{
    const ReportDocument report = testing_support::exportReport(testing_support::exportStudy());
    const StyledText text = TextDocumentRenderer().styledText(ReportExport::webPage(report, zoeKey));

    const auto textOf = [](const StyledText::Block &block) {
        QString all;
        for (const StyledText::Run &run : block.runs)
            all += run.text;
        return all;
    };
    QList<std::pair<int, QString>> headings;
    QStringList items;
    QSet<int> lists;
    bool boldCitation = false;
    for (const StyledText::Block &block : text.blocks) {
        if (block.kind == Kind::heading)
            headings.append({block.level, textOf(block)});
        if (block.kind == Kind::listItem) {
            items.append(textOf(block));
            lists.insert(block.list);
            EXPECT_TRUE(block.ordered);
        }
        for (const StyledText::Run &run : block.runs)
            boldCitation |= run.text == QLatin1String("P10") && run.bold;
    }
    ASSERT_GE(headings.size(), 6);
    EXPECT_EQ(headings[0], (std::pair<int, QString>{1, QStringLiteral("Rest & what \"counts\"")}));
    EXPECT_EQ(headings[1].first, 2);
    EXPECT_TRUE(headings[1].second.endsWith(QLatin1String("Naps are snatched")));
    EXPECT_EQ(headings[4], (std::pair<int, QString>{2, QStringLiteral("Sources")}));
    EXPECT_EQ(items, (QStringList{QStringLiteral("\u201CBreaks are rare.\u201D"), QStringLiteral("\u201Cnap in the car \U0001F600\u201D"),
                                  QStringLiteral("\u201CI trust the night team\u201D")}));
    EXPECT_EQ(lists.size(), 1);
    EXPECT_TRUE(boldCitation) << "the citation links are set in weight 600";
}

TEST(TextDocumentRenderer, WordDocumentsOfTheReportAndCodebook)
{
    const StudyFile study = testing_support::exportStudy();
    const TextDocumentRenderer renderer;

    const QByteArray report = ReportExport::word(testing_support::exportReport(study), zoeKey, renderer);
    testing_support::expectWellFormedPackage(report, QStringLiteral("report.docx"));
    const QString document = QString::fromUtf8(*ZipReader(report).file(QStringLiteral("word/document.xml")));
    for (const char *piece : {"<w:pStyle w:val=\"Heading1\"/>", "Rest &amp; what &quot;counts&quot;", "<w:numId w:val=\"1\"/>",
                              "Made with Velmora. Every claim links to what people said."})
        EXPECT_TRUE(document.contains(QString::fromUtf8(piece))) << piece;
    EXPECT_FALSE(document.contains(QString::fromUtf8("Zoë")));

    const QByteArray codebook = StudyTables::codebookWord(study, zoeKey, renderer);
    testing_support::expectWellFormedPackage(codebook, QStringLiteral("codebook.docx"));
    const QString codebookXml = QString::fromUtf8(*ZipReader(codebook).file(QStringLiteral("word/document.xml")));
    for (const char *piece : {"<w:pStyle w:val=\"Heading2\"/>", "<w:pStyle w:val=\"Quote\"/>", "<w:i/><w:iCs/>",
                              "How do nurses rest?", "<w:color w:val=\"555555\"/><w:sz w:val=\"20\"/>"})
        EXPECT_TRUE(codebookXml.contains(QString::fromUtf8(piece))) << piece << "\n" << codebookXml.toStdString();
}

TEST(TextDocumentRenderer, PdfOnA4WithTitleAndCreator)
{
    const TextDocumentRenderer renderer;
    const StudyFile study = testing_support::exportStudy();
    ReportDocument report = testing_support::exportReport(study);

    const QByteArray pdf = ReportExport::pdf(report, zoeKey, renderer);
    if (qEnvironmentVariableIsSet("VELMORA_KEEP_PDF")) {
        QFile file(qEnvironmentVariable("VELMORA_KEEP_PDF"));
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    const QMap<QString, QString> one = pdfInfo(pdf);
    EXPECT_EQ(one.value(QStringLiteral("Title")), QStringLiteral("Rest & what \"counts\""));
    EXPECT_EQ(one.value(QStringLiteral("Creator")), QStringLiteral("Velmora"));
    // The fixture's page: the memos and footer run onto a second page.
    EXPECT_EQ(one.value(QStringLiteral("Pages")), QStringLiteral("2"));
    // PDF pages from Qt measure whole points: A4 is 595 by 842.
    EXPECT_EQ(one.value(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));

    // A report too long for a page runs on over as many as it needs.
    for (int i = 0; i < 60; ++i)
        report.findings.append(Finding{QUuid::createUuid(), QStringLiteral("Finding %1").arg(i),
                                       {Claim{QUuid::createUuid(), QStringLiteral("A claim that takes a line or two of the page. ").repeated(3), {exportId(31)}}}});
    const int pages = pdfInfo(ReportExport::pdf(report, {}, renderer)).value(QStringLiteral("Pages")).toInt();
    EXPECT_GE(pages, 6);
    EXPECT_LE(pages, 30);

    // Nothing to lay out still gives one blank page.
    const QMap<QString, QString> empty = pdfInfo(ReportExport::pdf(QString(), QStringLiteral("Empty"), renderer));
    EXPECT_EQ(empty.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(empty.value(QStringLiteral("Title")), QStringLiteral("Empty"));

    // The methods record's page, titled with the record's title.
    const MethodsRecord::Document record = MethodsRecord::make(study, QStringLiteral("1.4"), testing_support::noon(9));
    const QMap<QString, QString> methods = pdfInfo(ReportExport::pdf(MethodsRecord::webPage(record), record.title, renderer));
    EXPECT_EQ(methods.value(QStringLiteral("Title")), QStringLiteral("Methods record: Night shifts"));
    EXPECT_GE(methods.value(QStringLiteral("Pages")).toInt(), 1);
}

// The PDF as a reader meets it: each page's text once (search and copy find
// no line twice), citations that jump within the document, no heading alone
// at a page's foot, the column across the page's width, the bundled face.
TEST(TextDocumentRenderer, PdfReadsAsItsPagesShow)
{
    const TextDocumentRenderer renderer;
    const StudyFile study = testing_support::exportStudy();
    ReportDocument report = testing_support::exportReport(study);
    for (int i = 0; i < 40; ++i)
        report.findings.append(Finding{QUuid::createUuid(), QStringLiteral("Finding number %1").arg(i),
                                       {Claim{QUuid::createUuid(),
                                              QStringLiteral("Claim %1 (%1a) says (%1b) something (%1c) of its (%1d) own "
                                                             "about (%1e) rest on (%1f) night shifts (%1g), and goes (%1h) on "
                                                             "long (%1i) enough to (%1j) take two (%1k) or three (%1l) lines.")
                                                  .arg(i),
                                              {exportId(31)}}}});
    const QByteArray pdf = ReportExport::pdf(report, zoeKey, renderer);
    if (qEnvironmentVariableIsSet("VELMORA_KEEP_PDF")) {
        QFile file(qEnvironmentVariable("VELMORA_KEEP_PDF"));
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    const int pages = pdfInfo(pdf).value(QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 3);

    QStringList all;
    for (int page = 1; page <= pages; ++page) {
        const QString n = QString::number(page);
        const auto text = testing_support::runOnFile(QStringLiteral("pdftotext"),
                                                     {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("%FILE%"), QStringLiteral("-")},
                                                     pdf, QStringLiteral("report.pdf"));
        ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
        QStringList lines;
        for (const QString &line : text.output.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && line != QLatin1String("\f"))
                lines.append(line.trimmed().remove(QLatin1Char('\f')));
        }
        ASSERT_FALSE(lines.isEmpty()) << "page " << page;
        static const QRegularExpression heading(QStringLiteral("^\\d+\\s+Finding number \\d+$"));
        EXPECT_FALSE(heading.match(lines.last()).hasMatch()) << "page " << page << " ends with a heading: " << lines.last().toStdString();
        all += lines;
    }
    QSet<QString> seen;
    for (const QString &line : std::as_const(all)) {
        // Citation chips and short words may recur; whole lines of prose may not.
        if (line.size() > 24) {
            EXPECT_FALSE(seen.contains(line)) << "twice: " << line.toStdString() << "\n" << all.join(QLatin1Char('\n')).toStdString();
        }
        seen.insert(line);
    }

    const QString raw = QString::fromLatin1(pdf);
    EXPECT_FALSE(raw.contains(QLatin1String("/URI (#"))) << "a citation opens a browser";
    static const QRegularExpression jump(QStringLiteral("/Dest \\[\\d+ \\d+ R /XYZ"));
    EXPECT_GE(raw.count(jump), 40);

    const auto fonts = testing_support::runOnFile(QStringLiteral("pdffonts"), {QStringLiteral("%FILE%")}, pdf, QStringLiteral("report.pdf"));
    EXPECT_TRUE(fonts.output.contains(QLatin1String("LibreCaslonText"))) << fonts.output.toStdString();

    // The text column reaches the right inset (64 points from the edge).
    const auto boxes = testing_support::runOnFile(QStringLiteral("pdftotext"),
                                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                   QStringLiteral("2"), QStringLiteral("%FILE%"), QStringLiteral("-")},
                                                  pdf, QStringLiteral("report.pdf"));
    double right = 0;
    static const QRegularExpression xMax(QStringLiteral("xMax=\"([0-9.]+)\""));
    for (const auto &match : xMax.globalMatch(boxes.output))
        right = std::max(right, match.captured(1).toDouble());
    EXPECT_GT(right, 595.0 - 64 - 40) << "the column stops at " << right;
    EXPECT_LE(right, 595.0 - 64 + 2);
}

TEST(DocumentFonts, TheBundledFaceStandsInForThePagesFamilies)
{
    EXPECT_EQ(DocumentFonts::serifFamily(), QStringLiteral("Libre Caslon Text"));
    EXPECT_EQ(QFont::substitute(QStringLiteral("Georgia")).compare(QLatin1String("Libre Caslon Text"), Qt::CaseInsensitive), 0);
}

} // namespace
} // namespace velmora
