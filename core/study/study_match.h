#pragma once

#include "core/study/speaker_role.h"
#include "core/study/text_range.h"

#include <QString>

#include <optional>

namespace velmora {

// One occurrence of a searched text in a study's transcripts. Offsets and
// lengths count characters (extended grapheme clusters) of the turn's text.
struct StudyMatch {
    // The position, from 0, of the transcript in the list searched (the
    // study's interviews in order, those without a transcript included).
    int interview = 0;
    // The id of the turn that holds the match.
    qint64 turn = 0;
    SpeakerRole speaker = SpeakerRole::participant;
    // The turn's start in seconds, when it has one.
    std::optional<double> start;
    int offset = 0;
    // The length of the text matched, which can differ from the query's.
    int length = 0;
    // The stretch of the turn's text around the match.
    QString context;
    // Where the match stands in `context`, in characters.
    TextRange contextRange;

    // "interview-turn-offset".
    QString id() const;

    bool operator==(const StudyMatch &) const = default;
};

size_t qHash(const StudyMatch &match, size_t seed = 0);

} // namespace velmora
