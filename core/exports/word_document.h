#pragma once

#include "core/exports/styled_text.h"

#include <QByteArray>

namespace velmora {

// Writes styled text as an Office Open XML text document (a .docx package):
// headings, paragraphs, quotations and lists with their bold and italic
// runs, sizes and colours, on A4 pages.
class WordDocument {
public:
    WordDocument() = delete;

    // Throws ZipError only if the document passes the archive's limits.
    static QByteArray bytes(const StyledText &text);
};

} // namespace velmora
