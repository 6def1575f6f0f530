/*
 * Checks the study tables from the shared fixture study through to finished bytes. Row tests
 * compare whole tables cell by cell; the CSV and spreadsheet tests then feed such rows, or small
 * handmade ones, to the writers and compare exact bytes or XML pieces. One test sends the same
 * output through LibreOffice, to see what a real program makes of the cells, and skips itself when
 * no reading comes back. The Word and codebook tests check the generated page and XML. Tests that
 * need a different study change their own copy of the fixture.
 */
#include "core/exports/study_tables.h"

#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/external_tool.h"
#include "core/exports/testing/recording_renderer.h"
#include "core/exports/zip_reader.h"
#include "core/study/study_file.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::exportId;
using testing_support::xmllint;

// The key is applied inside longer text, not just to whole cells: the expected role reads "Nurse
// on P7's ward" with the name swapped in place.
const QMap<QString, QString> zoeKey{{QString::fromUtf8("Zoë"), QStringLiteral("P7")}};

TEST(StudyTablesRows, ExcerptsByThemeThenParticipantThenTurn)
{
    const StudyTables::Rows rows = StudyTables::excerptRows(testing_support::exportStudy(), zoeKey);
    const QString role = QStringLiteral("Nurse on P7's ward");
    // Participant codes sort by number: as plain strings "P10" would come before "P2". The closing
    // line is a row of one cell, so code that walks these rows can't count on seven cells in each.
    const StudyTables::Rows expected{
        {"Theme", "Participant", "Role", "Time", "Quote", "Code", "State"},
        {"Rest & <sleep>", "P2", role, "1:05", QStringLiteral("nap in the car \U0001F600"), "napping", "Kept"},
        {"Rest & <sleep>", "P2", role, "1:02:05", "Breaks are rare.", "rare breaks", "Worth a look"},
        {"Trust", "P10", "", "", "I trust the night team", "trust", "Kept"},
        // Unfiled and filed under a theme the codebook lacks: last, P2
        // before P10; the suggested passage appears nowhere.
        {"Not filed", "P2", role, "1:02:05", "rare", "rare", "Not filed"},
        {"Not filed", "P10", "", "", "no longer said", "ghost", "Kept"},
        // What was left out is said in one line.
        {"Not included: 1 suggested passage still waiting for review."},
    };
    EXPECT_EQ(rows, expected);

    // Only passages filed under a codebook theme add to these counts, so they sum to 3 although
    // the excerpt table lists five passages. People counts distinct participants: both passages
    // under the first theme are P2's, which gives 2 and 1.
    EXPECT_EQ(StudyTables::codebookRows(testing_support::exportStudy(), {}),
              (StudyTables::Rows{{"Theme", "Definition", "Excerpts", "People"},
                                 {"Rest & <sleep>", "Breaks \"taken\" or not", "2", "1"},
                                 {"Trust", "", "1", "1"},
                                 {"Not included: 1 suggested passage still waiting for review."}}));
}

TEST(StudyTablesRows, SameInterviewAndThemeSortByTurn)
{
    StudyFile study = testing_support::exportStudy();
    // Reversing the stored order makes the sort do the work; rows that merely followed storage
    // order would come out swapped. Row 0 is the header and column 4 the quote.
    std::reverse(study.interviews[0].excerpts.begin(), study.interviews[0].excerpts.end());
    const StudyTables::Rows rows = StudyTables::excerptRows(study, {});
    EXPECT_EQ(rows[1][4], QStringLiteral("nap in the car \U0001F600"));
    EXPECT_EQ(rows[2][4], QStringLiteral("Breaks are rare."));
}

TEST(StudyTablesCsv, QuotesOnlyWhatNeedsIt)
{
    // With no suggestions waiting there is no closing line either, so an empty study gives just
    // the byte-order mark and the header.
    EXPECT_EQ(StudyTables::csv(StudyTables::excerptRows(StudyFile{}, {})),
              QByteArray("\xEF\xBB\xBFTheme,Participant,Role,Time,Quote,Code,State\r\n"));
    // The first five cells each hold something that forces quoting: comma, quote, line feed,
    // carriage return, or both line-end characters. The lone quote becomes four: one opens, two
    // stand for the character, one closes. Line breaks inside a cell are kept as they are, and the
    // empty last cell leaves only its comma.
    const StudyTables::Rows rows{{"a,b", "\"", "line\nfeed", "carriage\rreturn", "both\r\n", "plain", ""}};
    EXPECT_EQ(StudyTables::csv(rows),
              QByteArray("\xEF\xBB\xBF\"a,b\",\"\"\"\",\"line\nfeed\",\"carriage\rreturn\",\"both\r\n\",plain,\r\n"));
}

// A spreadsheet program opening the file must read a quote as text, never as
// a formula, and a time into the interview as a length of time.
TEST(StudyTablesCsv, FormulasStayTextAndTimesAreLengths)
{
    // The column kind decides the treatment. "-3" in a count column stays a number, while "-well,
    // I" in a text column gets the apostrophe, inside the quotes its comma calls for. An equals
    // sign further in, as in "a = b", is harmless. "4:57" gains an hour part because a spreadsheet
    // would otherwise read it as hours and minutes. Cells that don't fit their column's kind,
    // including the header, are written as text.
    const StudyTables::Rows rows{{"Quote", "Time", "Count"},
                                 {"=SUM(A1)", "4:57", "12"},
                                 {"+1 more", "1:02:05", "-3"},
                                 {"-well, I", "", "0"},
                                 {"@me", "not a time", "x"},
                                 {"a = b", "0:05", "1"}};
    const QList<StudyTables::Column> columns{StudyTables::Column::text, StudyTables::Column::duration, StudyTables::Column::count};
    EXPECT_EQ(StudyTables::csv(rows, columns),
              QByteArray("\xEF\xBB\xBFQuote,Time,Count\r\n"
                         "'=SUM(A1),0:04:57,12\r\n"
                         "'+1 more,1:02:05,-3\r\n"
                         "\"'-well, I\",,0\r\n"
                         "'@me,not a time,x\r\n"
                         "a = b,0:00:05,1\r\n"));
}

TEST(StudyTablesText, ClockAndColumnLetters)
{
    // Times are cut, never rounded: 59.99 stays "0:59" and 3599.9 does not tip over into an hour.
    // The sign must be tested before the cut, since -0.5 would otherwise become 0. 1e300 is finite
    // but must also give empty text; converting a double that large to an integer is undefined in
    // C++.
    const std::pair<double, const char *> times[] = {
        {65, "1:05"}, {5, "0:05"}, {59.99, "0:59"}, {3599.9, "59:59"}, {3600, "1:00:00"}, {3725.9, "1:02:05"},
        {-0.5, ""}, {std::nan(""), ""}, {std::numeric_limits<double>::infinity(), ""}, {1e300, ""},
    };
    for (const auto &[seconds, text] : times)
        EXPECT_EQ(StudyTables::clock(seconds), QLatin1String(text)) << seconds;

    // There is no zero digit, so the pairs sit on both sides of each carry: 52 is 1×26+26, "AZ";
    // 702 is 26×26+26, "ZZ"; 703 is 676+26+1, "AAA".
    const std::pair<int, const char *> columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &[n, letters] : columns)
        EXPECT_EQ(StudyTables::columnLetters(n), QLatin1String(letters)) << n;
}

TEST(StudyTablesTime, AnUnsoundTurnStartGivesAnEmptyCell)
{
    StudyFile study = testing_support::exportStudy();
    // These two turns are the ones the first two rows take their times from. Rows are ordered by
    // turn and not by start, so an unusable start empties the Time cell without moving the row.
    study.interviews[0].transcript->turns[1].start = std::nan("");
    study.interviews[0].transcript->turns[2].start = -3.0;
    const StudyTables::Rows rows = StudyTables::excerptRows(study, {});
    EXPECT_EQ(rows[1][3], QString());
    EXPECT_EQ(rows[2][3], QString());
}

// A missing part is recorded as a failure and read as empty text, so the caller's checks fail too
// instead of dereferencing an empty optional.
QString part(const ZipReader &reader, const char *path)
{
    const std::optional<QByteArray> bytes = reader.file(QLatin1String(path));
    EXPECT_TRUE(bytes) << path;
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

TEST(StudyTablesXlsx, AWellFormedOneSheetPackage)
{
    // The second quote carries a carriage return and a control character, the latter not allowed
    // in XML 1.0. The row of 27 cells added below reaches past column Z, to AA.
    StudyTables::Rows rows{{"Theme", "Quote"}, {"Rest & <sleep>", "one\r\ntwo\x01"}};
    QStringList wide;
    for (int i = 1; i <= 27; ++i)
        wide.append(QString::number(i));
    rows.append(wide);
    const QString name = QString(39, QLatin1Char('x')) + QStringLiteral("\U0001F600"); // 40 characters
    // Three widths for 27 columns: only the columns given a width get a col element.
    const QByteArray bytes = StudyTables::xlsx(name, rows, {26, 8.5, 0.1});

    const QStringList paths = testing_support::expectWellFormedPackage(bytes, QStringLiteral("t.xlsx"));
    const ZipReader reader(bytes);
    for (const ZipReader::Entry &entry : reader.entries())
        EXPECT_TRUE(reader.data(entry).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<")) << entry.path.toStdString();
    EXPECT_EQ(paths, (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                  "xl/styles.xml", "xl/worksheets/sheet1.xml"}));

    // Excel accepts at most 31 characters in a sheet name, so the 40 are cut to the first 31, all
    // of them x.
    EXPECT_TRUE(part(reader, "xl/workbook.xml").contains(QLatin1String("<sheet name=\"") + QString(31, QLatin1Char('x')) + QLatin1String("\" sheetId=\"1\" r:id=\"rId1\"/>")));
    const QString sheet = part(reader, "xl/worksheets/sheet1.xml");
    // Style 1 is the header's and style 2 the body's. No column kinds were passed, so even "27" is
    // written as an inline string.
    for (const char *piece : {
             "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>",
             "<cols><col min=\"1\" max=\"1\" width=\"26.0\" customWidth=\"1\"/><col min=\"2\" max=\"2\" width=\"8.5\" customWidth=\"1\"/><col min=\"3\" max=\"3\" width=\"0.1\" customWidth=\"1\"/></cols>",
             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">Theme</t></is></c>",
             "<c r=\"A2\" t=\"inlineStr\" s=\"2\"><is><t xml:space=\"preserve\">Rest &amp; &lt;sleep&gt;</t></is></c>",
             // The carriage return and the control character are dropped.
             "<t xml:space=\"preserve\">one\ntwo</t>",
             "<c r=\"AA3\" t=\"inlineStr\" s=\"2\"><is><t xml:space=\"preserve\">27</t></is></c></row>",
         })
        EXPECT_TRUE(sheet.contains(QLatin1String(piece))) << piece;
    // Without widths the cols element has to go altogether, because the format requires at least
    // one col inside it.
    EXPECT_FALSE(StudyTables::xlsx(QStringLiteral("S"), rows, {}).contains("<cols>"));
}

TEST(StudyTablesXlsx, CountsAreNumbersTimesAreLengthsAndRowsFitTheirText)
{
    const QString longQuote = QString(150, QLatin1Char('w'));
    const StudyTables::Rows rows{{"Quote", "Time", "Count"}, {longQuote, "4:57", "12"}, {"short\nsecond line", "", "none"}};
    const QList<StudyTables::Column> columns{StudyTables::Column::text, StudyTables::Column::duration, StudyTables::Column::count};
    const ZipReader reader(StudyTables::xlsx(QStringLiteral("S"), rows, {70, 8, 10}, columns));
    const QString sheet = part(reader, "xl/worksheets/sheet1.xml");
    // Both heights fit 15.75 points a line plus 2: three lines give 49.25, two give 33.5. A line
    // break in the text starts a new line just as wrapping does. The time is 297 / 86400 =
    // 0.0034375, as spreadsheets count in days.
    for (const char *piece : {
             // 150 characters at 70 wide wrap to three lines.
             "<row r=\"2\" ht=\"49.25\" customHeight=\"1\">",
             "<row r=\"3\" ht=\"33.5\" customHeight=\"1\">",
             "<c r=\"C2\" s=\"2\"><v>12</v></c>",
             // 297 seconds are that fraction of a day, shown as [h]:mm:ss.
             "<c r=\"B2\" s=\"3\"><v>0.0034375</v></c>",
             // What is no number stays text.
             "<c r=\"C3\" t=\"inlineStr\" s=\"2\"><is><t xml:space=\"preserve\">none</t></is></c>",
         })
        EXPECT_TRUE(sheet.contains(QLatin1String(piece))) << piece << "\n" << sheet.toStdString();
    // The header row carries no height of its own.
    EXPECT_TRUE(sheet.contains(QLatin1String("<row r=\"1\">")));
    // The brackets round h let hours run past 23 instead of starting again at zero each day.
    EXPECT_TRUE(part(reader, "xl/styles.xml").contains(QLatin1String("<numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/>")));
}

// The cells of the first sheet of LibreOffice's reading, row by row: each
// cell's value type and what it holds.
struct ReadCell {
    // The declared value type, or "formula" for any cell that carries one, whatever type its
    // result has.
    QString type;
    // The value attribute as written, or the cell's text with its tags removed. XML entities are
    // not decoded.
    QString value;
};
// Picks the cells out of the XML with patterns, not a parser. A run of equal cells stored once
// with a repeat count comes back as a single entry, so column indices hold only up to such a run.
QList<QList<ReadCell>> readCells(const QString &content)
{
    QList<QList<ReadCell>> rows;
    static const QRegularExpression row(QStringLiteral("<table:table-row[^>]*>(.*?)</table:table-row>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // An empty cell may close itself, so both forms are matched; without the first, the pattern
    // would miss such cells and shift the later ones. The self-closed form leaves the second
    // capture empty.
    static const QRegularExpression cell(QStringLiteral("<table:table-cell([^>]*?)(?:/>|>(.*?)</table:table-cell>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression type(QStringLiteral("office:value-type=\"([^\"]+)\""));
    // Numbers keep their value in one attribute and times in another. Strings have neither, which
    // is why the text is used when this finds nothing.
    static const QRegularExpression value(QStringLiteral("office:(?:time-)?value=\"([^\"]+)\""));
    static const QRegularExpression formula(QStringLiteral("table:formula="));
    for (const auto &r : row.globalMatch(content)) {
        QList<ReadCell> cells;
        for (const auto &c : cell.globalMatch(r.captured(1))) {
            const QString attributes = c.captured(1);
            QString held = value.match(attributes).captured(1);
            if (held.isEmpty())
                held = QString(c.captured(2)).remove(QRegularExpression(QStringLiteral("<[^>]+>")));
            cells.append({formula.match(attributes).hasMatch() ? QStringLiteral("formula") : type.match(attributes).captured(1), held});
        }
        rows.append(cells);
    }
    return rows;
}

StudyFile spreadsheetStudy()
{
    StudyFile study = testing_support::exportStudy();
    // One quote serves two checks: it begins like a formula, and at 216 characters it needs four
    // lines in a column 70 wide.
    study.interviews[0].excerpts[0].quote = QStringLiteral("=HYPERLINK(\"x\") ") + QString(200, QLatin1Char('w'));
    return study;
}

TEST(StudyTablesInLibreOffice, QuotesStayTextCountsAreNumbersTimesAreLengths)
{
    const StudyFile study = spreadsheetStudy();
    const StudyTables::Rows excerpts = StudyTables::excerptRows(study, {});
    const std::optional<QString> csv = testing_support::libreOfficeContent(
        StudyTables::csv(excerpts, StudyTables::excerptColumns()), QStringLiteral("excerpts.csv"));
    if (!csv)
        GTEST_SKIP() << "needs LibreOffice (scripts/setup installs it)";
    const QList<QList<ReadCell>> fromCsv = readCells(*csv);
    ASSERT_GE(fromCsv.size(), 3);
    EXPECT_EQ(fromCsv[0][0].value, QStringLiteral("Theme")) << "the byte-order mark is read as UTF-8";
    // 65.2 seconds into the interview: a length of 1:05, not five past one.
    EXPECT_EQ(fromCsv[1][3].type, QStringLiteral("time"));
    EXPECT_EQ(fromCsv[1][3].value, QStringLiteral("PT00H01M05S"));
    EXPECT_EQ(fromCsv[1][4].type, QStringLiteral("string"));
    EXPECT_TRUE(fromCsv[1][4].value.contains(QLatin1String("HYPERLINK")));
    // No cell anywhere may arrive as a formula, not just the quote planted for it.
    for (const auto &row : fromCsv) {
        for (const ReadCell &c : row)
            EXPECT_NE(c.type, QStringLiteral("formula")) << c.value.toStdString();
    }

    const std::optional<QString> xlsx = testing_support::libreOfficeContent(
        StudyTables::xlsx(QStringLiteral("Excerpts"), excerpts, {26, 11, 16, 8, 70, 22, 13}, StudyTables::excerptColumns()),
        QStringLiteral("excerpts.xlsx"));
    // The first conversion worked, so LibreOffice is present and a missing result here is a
    // failure, not a reason to skip.
    ASSERT_TRUE(xlsx);
    const QList<QList<ReadCell>> fromXlsx = readCells(*xlsx);
    ASSERT_GE(fromXlsx.size(), 3);
    EXPECT_EQ(fromXlsx[1][3].type, QStringLiteral("time"));
    EXPECT_EQ(fromXlsx[1][3].value, QStringLiteral("PT00H01M05S"));
    EXPECT_EQ(fromXlsx[1][4].type, QStringLiteral("string"));
    // The long quote's row is as tall as its wrapped text: four lines at
    // 70 characters, not one.
    static const QRegularExpression rowStyle(QStringLiteral("<table:table-row table:style-name=\"([^\"]+)\""));
    // Style names in row order: index 0 is the header, index 1 the long quote's row. The height
    // itself sits in the style's definition, looked up by that name.
    QStringList styles;
    for (const auto &match : rowStyle.globalMatch(*xlsx))
        styles.append(match.captured(1));
    ASSERT_GE(styles.size(), 2);
    const QRegularExpression height(QStringLiteral("style:name=\"") + styles[1]
                                    + QStringLiteral("\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"([0-9.]+)in\""));
    const QRegularExpressionMatch tall = height.match(*xlsx);
    ASSERT_TRUE(tall.hasMatch()) << xlsx->left(3000).toStdString();
    // In inches, at 72 points each: four lines come to 65 points, about 0.90, and three to 49.25,
    // about 0.68, so the limit tells them apart.
    EXPECT_GT(tall.captured(1).toDouble(), 0.8);

    const std::optional<QString> codebook = testing_support::libreOfficeContent(
        StudyTables::xlsx(QStringLiteral("Codebook"), StudyTables::codebookRows(study, {}), {28, 60, 10, 10},
                          StudyTables::codebookColumns()),
        QStringLiteral("codebook.xlsx"));
    ASSERT_TRUE(codebook);
    const QList<QList<ReadCell>> themes = readCells(*codebook);
    ASSERT_GE(themes.size(), 2);
    EXPECT_EQ(themes[1][2].type, QStringLiteral("float"));
    EXPECT_EQ(themes[1][2].value, QStringLiteral("2"));
    EXPECT_EQ(themes[1][3].type, QStringLiteral("float"));
}

TEST(StudyTablesWord, TheCodebookPage)
{
    StudyFile study = testing_support::exportStudy();
    // Five counted passages of two people under one theme: one of each person first.
    InterviewRecord &p2 = study.interviews[0];
    InterviewRecord &p10 = study.interviews[1];
    const QString rest = study.codebook.themes[0].id;
    // Two more from P2 and one from P10 join the two P2 passages already under this theme. Only
    // three are quoted on the page: the first of each person, then P2's second. The count still
    // says 5.
    for (int i = 0; i < 2; ++i)
        p2.excerpts.append(Excerpt{exportId(50 + i), 2 + i, QStringLiteral("more"), QStringLiteral("p2 extra %1").arg(i), ExcerptState::kept, rest});
    p10.excerpts.append(Excerpt{exportId(52), 1, QStringLiteral("more"), QStringLiteral("p10 passage"), ExcerptState::kept, rest});
    // A theme with no passages and no definition must still get its heading and a count of 0.
    study.codebook.themes.append(Theme{QStringLiteral("T3"), QStringLiteral("Empty"), QString(), std::nullopt});

    const testing_support::RecordingRenderer renderer;
    // "PK" opens a zip file, which a Word document is. The content is checked on the HTML the
    // renderer was handed.
    EXPECT_TRUE(StudyTables::codebookWord(study, zoeKey, renderer).startsWith("PK"));
    ASSERT_EQ(renderer.pages.size(), 1);
    const QString page = renderer.pages[0];
    EXPECT_TRUE(page.startsWith(QLatin1String("<html><head><meta charset=\"utf-8\"><style>body{font-family:Georgia,serif;font-size:12pt}")));
    // Pieces run across neighbouring elements, so they pin order and adjacency as well as text.
    // The total of 3 people includes those with no passage under the theme. A passage without a
    // time shows just the participant code.
    for (const QString &piece : {
             QStringLiteral("<body><h1>Night shifts: codebook</h1><p><i>How do nurses rest?</i></p><h2>Rest &amp; &lt;sleep&gt;</h2><p>Breaks &quot;taken&quot; or not</p>"),
             QStringLiteral("<p class=\"count\">5 excerpts \u00B7 2 of 3 people</p>"
                            "<blockquote>\u201Cnap in the car \U0001F600\u201D (P2, 1:05)</blockquote>"
                            "<blockquote>\u201Cp10 passage\u201D (P10)</blockquote>"
                            "<blockquote>\u201CBreaks are rare.\u201D (P2, 1:02:05)</blockquote><h2>Trust</h2>"),
             QStringLiteral("<h2>Trust</h2><p class=\"count\">1 excerpt \u00B7 1 of 3 people</p>"),
             QStringLiteral("<h2>Empty</h2><p class=\"count\">0 excerpts \u00B7 0 of 3 people</p>"
                            "<p class=\"count\">Not included: 1 suggested passage still waiting for review.</p></body></html>"),
         })
        EXPECT_TRUE(page.contains(piece)) << piece.toStdString() << "\n in \n" << page.toStdString();
}

TEST(StudyTablesQdc, AValidCodebookWithTheThemesIdentifiers)
{
    const Codebook codebook = testing_support::exportStudy().codebook;
    const QString first = QString::fromUtf8(StudyTables::codebookQDC(codebook, QStringLiteral("Night shifts"), {}));
    // The second call shows that identifiers are stable: if they were made afresh for each export,
    // the two texts would differ.
    const QString second = QString::fromUtf8(StudyTables::codebookQDC(codebook, QStringLiteral("Night shifts"), {}));

    const auto lint = xmllint(first.toUtf8(), QStringLiteral("core/exports/testdata/refi-qda/Codebook.xsd"));
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();

    static const QRegularExpression guid(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    QString shape = first;
    // Swapping identifiers for G lets the rest be compared exactly. The pattern takes capital hex
    // digits only, so a lower-case identifier would stay and fail the comparison.
    shape.replace(guid, QStringLiteral("G"));
    EXPECT_EQ(shape, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                    "<CodeBook xmlns=\"urn:QDA-XML:codebook:1.0\" origin=\"Velmora\">\n<Codes>\n"
                                    "<Code guid=\"G\" name=\"Rest &amp; &lt;sleep&gt;\" isCodable=\"true\"><Description>Breaks &quot;taken&quot; or not</Description></Code>\n"
                                    "<Code guid=\"G\" name=\"Trust\" isCodable=\"true\"><Description></Description></Code>\n"
                                    "</Codes>\n</CodeBook>"));
    EXPECT_FALSE(first.contains(QLatin1String("Night shifts")));
    EXPECT_EQ(first, second);
    // An empty codebook still gets its Codes element, with nothing but line breaks inside.
    EXPECT_TRUE(QString::fromUtf8(StudyTables::codebookQDC(Codebook{}, {}, {})).contains(QLatin1String("<Codes>\n\n</Codes>")));
}

} // namespace
} // namespace velmora
