#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// The plain text of a Word document (Office Open XML): the runs' text of
// word/document.xml, with its tabs, line breaks and paragraph ends.
class WordText {
public:
    WordText() = delete;

    // Absent when the bytes are no Word document (not an archive, no
    // document part, damaged XML) or the document part would inflate past
    // `limit` bytes.
    static std::optional<QString> read(const QByteArray &bytes, qint64 limit);
};

} // namespace velmora
