#include "app/window/status_words.h"

#include "app/window/window_tr.h"
#include "core/study/interview_record.h"

#include <cmath>

namespace velmora {

qint64 StatusWords::percent(double progress)
{
    // Cut, not rounded: 99.9% stays 99% until the work is really done. A
    // progress that is no number reads as nothing done, and one too large
    // for an integer as all or nothing, since casting it is undefined.
    if (!std::isfinite(progress))
        return 0;
    const double hundredfold = std::trunc(progress * 100);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (hundredfold >= limit)
        return 100;
    if (hundredfold < -limit)
        return 0;
    return qint64(hundredfold);
}

QString StatusWords::sentence(const InterviewRecord &interview)
{
    const InterviewStatus &status = interview.status;
    // One pass of arg(), so a code that reads "%2" stays as typed.
    switch (status.kind) {
    case InterviewStatus::Case::waiting:
        return WindowTr::tr("Waiting to be transcribed");
    case InterviewStatus::Case::transcribing:
        return WindowTr::tr("Transcribing %1 · %2%").arg(interview.code, QString::number(percent(status.progress)));
    case InterviewStatus::Case::findingSpeakers:
        return WindowTr::tr("Finding speakers");
    case InterviewStatus::Case::namingSpeakers:
        return WindowTr::tr("Say who is who");
    case InterviewStatus::Case::suggesting:
        return WindowTr::tr("Reading %1 for passages worth keeping · %2%")
            .arg(interview.code, QString::number(percent(status.progress)));
    case InterviewStatus::Case::couldNotTranscribe:
        return status.reason;
    case InterviewStatus::Case::ready:
        return interview.sourceBookmark ? WindowTr::tr("Transcribed on this computer")
                                        : WindowTr::tr("From a transcript");
    }
    return {};
}

} // namespace velmora
