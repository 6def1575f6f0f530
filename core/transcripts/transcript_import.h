#pragma once

#include "core/study/transcript.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velmora {

// Reads the text of an existing transcript (WebVTT and SRT subtitles, or a
// plain transcript whose lines begin with a speaker label and a colon,
// optionally after a time stamp) into speaker turns, the speakers' labels,
// an interviewer and the labels that look like people's names. Cue text
// loses its markup; a WebVTT voice tag names its speaker as written. Pure:
// the same text and strings always give the same result.
class TranscriptImport {
public:
    TranscriptImport() = delete;

    // Labels that mark the interviewer, in lower case; one followed by a
    // number ("Interviewer 2") marks the interviewer too.
    static const QStringList &interviewerWords();
    // Those and the labels that name a role rather than a person.
    static const QStringList &roleWords();

    struct Result {
        Transcript transcript;
        // The distinct labels, in the order of their first turn.
        QStringList speakers;
        // The labels that look like people's names, in the same order.
        QStringList names;
        // `names` without the interviewer's label.
        QStringList participantNames;

        bool operator==(const Result &) const = default;
    };

    static Result parse(const QString &text, const QString &language, const QString &question);

    // Minutes and seconds, or hours, minutes and seconds, with a comma or
    // full stop before fractional seconds. Only ASCII digits with at most
    // one decimal point count, so the result is always finite.
    static std::optional<double> time(const QString &text);
    // A time stamp at the start of a line, and what follows it.
    static std::optional<std::pair<double, QString>> leadingTime(const QString &line);
    // A speaker label before a colon, and what was said after it. A label
    // is at most three capitalised words (letters of scripts without case
    // count as capitals), with lower-case particles between them and full
    // stops only after letters ("Dr. Ana de la Cruz", "A.J. Lopez").
    static std::optional<std::pair<QString, QString>> label(const QString &line);
};

} // namespace velmora
