#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velmora {

// The plain text of an RTF document, as word processors write it: groups,
// paragraph, line and tab controls, bytes escaped as \'hh in the document's
// ANSI code page, \uN characters with their \ucN fallbacks skipped, and the
// destinations that hold no body text (font and colour tables, styles,
// document information, pictures, field instructions, \* groups) left out.
class RtfText {
public:
    RtfText() = delete;

    // Absent when the bytes are no RTF document: no "{\rtf" at the start, or
    // groups that never close.
    static std::optional<QString> read(QByteArrayView bytes);
};

} // namespace velmora
