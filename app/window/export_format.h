#pragma once

#include <QList>
#include <QString>

namespace velmora {

// The nine files a study can be exported as, in the order the export sheet
// offers them.
enum class ExportFormat { pdf, web, word, codebookWord, codebookSheet, codebookQDC, excerptsSheet, excerptsCSV, qdpx };

namespace ExportFormats {

QList<ExportFormat> all();
// The case's name, as stored: "pdf", "codebookWord", ...
QString id(ExportFormat format);
// The chip's label and the line shown under the chips.
QString label(ExportFormat format);
QString description(ExportFormat format);
// The file's extension without the dot, and the save panel's one filter.
QString extension(ExportFormat format);
QString nameFilter(ExportFormat format);
// The report formats carry the memo appendix when asked.
bool isReport(ExportFormat format);
// What follows the study's name in the proposed file name.
QString nameSuffix(ExportFormat format);

struct Group {
    QString title;
    QList<ExportFormat> formats;
};
// "The report", "The codebook", "The excerpts", "The whole study".
QList<Group> groups();

} // namespace ExportFormats

} // namespace velmora
