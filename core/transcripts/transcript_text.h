#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velmora {

// The text of a transcript file as the researcher's other programs write it:
// UTF-8 with or without a byte order mark, UTF-16 or UTF-32 after their mark,
// with Windows, Unix or old Mac line ends.
class TranscriptText {
public:
    TranscriptText() = delete;

    // The text of a file's bytes with every line ending in a line feed, or
    // absent when the bytes are no text in an encoding that can be told:
    // without a UTF-16 or UTF-32 byte order mark they must be well-formed
    // UTF-8, any ill-formed sequence refuses the whole file, and so does a
    // NUL character.
    static std::optional<QString> decode(QByteArrayView bytes);

    // CR LF pairs and lone carriage returns become line feeds.
    static QString withLineFeeds(QString text);
};

} // namespace velmora
