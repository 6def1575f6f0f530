/*
 * Holds the fixed facts about the export formats: the stored id, the words shown for a format, its
 * file extension and what is added to a proposed name. The functions keep no state; a format goes
 * in and a string or list comes out, with translated text looked up at the call. The export sheet
 * builds its chips from groups(), so a new format needs a place there as well as a case in the
 * switches.
 */
#include "app/window/export_format.h"

#include "app/window/window_tr.h"

namespace velmora {

QList<ExportFormat> ExportFormats::all()
{
    using F = ExportFormat;
    return {F::pdf, F::web, F::word, F::codebookWord, F::codebookSheet, F::codebookQDC, F::excerptsSheet, F::excerptsCSV, F::qdpx};
}

QString ExportFormats::id(ExportFormat format)
{
    // No default case, so a compiler that checks enum switches can point out a format left out
    // here. The return below covers a value outside the enum and gives a null string.
    switch (format) {
    case ExportFormat::pdf: return QStringLiteral("pdf");
    case ExportFormat::web: return QStringLiteral("web");
    case ExportFormat::word: return QStringLiteral("word");
    case ExportFormat::codebookWord: return QStringLiteral("codebookWord");
    case ExportFormat::codebookSheet: return QStringLiteral("codebookSheet");
    case ExportFormat::codebookQDC: return QStringLiteral("codebookQDC");
    case ExportFormat::excerptsSheet: return QStringLiteral("excerptsSheet");
    case ExportFormat::excerptsCSV: return QStringLiteral("excerptsCSV");
    case ExportFormat::qdpx: return QStringLiteral("qdpx");
    }
    return {};
}

QString ExportFormats::label(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf: return WindowTr::tr("PDF");
    case ExportFormat::web: return WindowTr::tr("Web page");
    // "Word" and "Excel" each stand for two formats, so a label alone does not tell which one is
    // meant. The sheet's accessible names put the group's title before it.
    case ExportFormat::word:
    case ExportFormat::codebookWord: return WindowTr::tr("Word");
    case ExportFormat::codebookSheet:
    case ExportFormat::excerptsSheet: return WindowTr::tr("Excel");
    case ExportFormat::codebookQDC: return WindowTr::tr("REFI-QDA codebook");
    case ExportFormat::excerptsCSV: return WindowTr::tr("CSV");
    case ExportFormat::qdpx: return WindowTr::tr("REFI-QDA project");
    }
    return {};
}

QString ExportFormats::description(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf: return WindowTr::tr("The report, with its sources, to read or print.");
    case ExportFormat::web:
        return WindowTr::tr("One file that opens in any browser. Each citation links to its source.");
    case ExportFormat::word: return WindowTr::tr("To keep editing the report in Word or Pages.");
    case ExportFormat::codebookWord:
        return WindowTr::tr("Each theme with its definition, how many people said it, and a few of their words.");
    case ExportFormat::codebookSheet:
        return WindowTr::tr("One row per theme: its definition, excerpts and people. Opens in Excel and Numbers.");
    case ExportFormat::codebookQDC:
        return WindowTr::tr("The themes and their definitions, in the open standard other analysis tools read.");
    case ExportFormat::excerptsSheet:
        return WindowTr::tr(
            "Every excerpt you kept, with its theme, who said it and when. Opens in Excel and Numbers.");
    case ExportFormat::excerptsCSV:
        return WindowTr::tr("The same table as plain text, for any spreadsheet or statistics tool.");
    case ExportFormat::qdpx:
        return WindowTr::tr("The whole study (transcripts, themes, excerpts, memos and the methods record) as a "
                            "REFI-QDA project, the open standard for moving a study between analysis tools.");
    }
    return {};
}

QString ExportFormats::extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf: return QStringLiteral("pdf");
    case ExportFormat::web: return QStringLiteral("html");
    case ExportFormat::word:
    case ExportFormat::codebookWord: return QStringLiteral("docx");
    case ExportFormat::codebookSheet:
    case ExportFormat::excerptsSheet: return QStringLiteral("xlsx");
    case ExportFormat::codebookQDC: return QStringLiteral("qdc");
    case ExportFormat::excerptsCSV: return QStringLiteral("csv");
    case ExportFormat::qdpx: return QStringLiteral("qdpx");
    }
    return {};
}

QString ExportFormats::nameFilter(ExportFormat format)
{
    // One call to arg() fills both places in a single pass, so a "%" in a label is not taken for
    // another place. For excerptsCSV this gives "CSV (*.csv)".
    return WindowTr::tr("%1 (*.%2)").arg(label(format), extension(format));
}

bool ExportFormats::isReport(ExportFormat format)
{
    return format == ExportFormat::pdf || format == ExportFormat::web || format == ExportFormat::word;
}

QString ExportFormats::nameSuffix(ExportFormat format)
{
    // The suffix brings its own leading space: "Night shifts" becomes "Night shifts codebook" with
    // nothing added in between. A format without a case here falls to default and gets no suffix.
    switch (format) {
    case ExportFormat::codebookWord:
    case ExportFormat::codebookSheet:
    case ExportFormat::codebookQDC: return WindowTr::tr(" codebook");
    case ExportFormat::excerptsSheet:
    case ExportFormat::excerptsCSV: return WindowTr::tr(" excerpts");
    default: return {};
    }
}

QList<ExportFormats::Group> ExportFormats::groups()
{
    using F = ExportFormat;
    // The sheet makes its chips from this list alone, so a format missing here has no chip and
    // ExportSheet::chip() throws for it. Read from start to end, the groups give the same order as
    // all(); the two lists have to be changed together.
    return {{WindowTr::tr("The report"), {F::pdf, F::web, F::word}},
            {WindowTr::tr("The codebook"), {F::codebookWord, F::codebookSheet, F::codebookQDC}},
            {WindowTr::tr("The excerpts"), {F::excerptsSheet, F::excerptsCSV}},
            {WindowTr::tr("The whole study"), {F::qdpx}}};
}

} // namespace velmora
