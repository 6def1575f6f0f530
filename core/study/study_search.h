#pragma once

#include "core/study/study_match.h"
#include "core/study/text_range.h"
#include "core/study/transcript.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace velmora {

// Finds a piece of text in every transcript of a study, ignoring letter
// case, accents and width, and returns each occurrence with its place and a
// short stretch of context. Positions count characters.
class StudySearch {
public:
    StudySearch() = delete;

    // Every non-overlapping occurrence of the query, trimmed of white space
    // and line breaks, in the transcripts in order (absent ones keep their
    // position), turn by turn, up to `limit` matches. A query shorter than
    // two characters, or a limit below 1, finds nothing.
    static QList<StudyMatch> matches(QStringView query, const QList<std::optional<Transcript>> &transcripts,
                                     int limit);

    // The stretch of `text` around the characters `match`: up to 60
    // characters either side, cut back to whole words at a space where one
    // lies in that reach; and where the match stands in it.
    static std::pair<QString, TextRange> context(TextRange match, QStringView text);

    static constexpr int reach = 60;
};

} // namespace velmora
