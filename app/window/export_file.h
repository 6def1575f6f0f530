#pragma once

#include "app/window/export_format.h"

#include <QByteArray>
#include <QString>

namespace velmora {

class DocumentRenderer;
class StudyModel;

// What one export writes: the file's bytes for a format of the open study,
// and the name first proposed for it.
namespace ExportFile {

// The bytes of the study in `format`. Names are replaced by their codes
// only while the study says so; a report carries the memo appendix when
// `withMemos` is on. Throws what the writers throw.
QByteArray bytes(ExportFormat format, const StudyModel &model, bool withMemos, const DocumentRenderer &renderer);

// The study's name, with " codebook" or " excerpts" where the format calls
// for it, and the extension. "/" and NUL become "-": a name is never a
// path into another folder.
QString proposedName(ExportFormat format, const QString &studyName);

// `path` with the format's extension appended unless it already ends in it.
QString withExtension(ExportFormat format, const QString &path);

} // namespace ExportFile

} // namespace velmora
