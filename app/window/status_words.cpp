#include "app/window/status_words.h"

#include "app/window/window_tr.h"
#include "core/study/interview_record.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Cut, not rounded: 99.9% stays 99% until the work is really done. A
// progress that is no number reads as nothing done, since casting it is
// undefined.
static int percent(double progress)
{
    if (!std::isfinite(progress))
        return 0;
    return int(std::clamp(std::trunc(progress * 100), -1e9, 1e9));
}

QString StatusWords::sentence(const InterviewRecord &interview)
{
    const InterviewStatus &status = interview.status;
    switch (status.kind) {
    case InterviewStatus::Case::waiting:
        return WindowTr::tr("Waiting to be transcribed");
    case InterviewStatus::Case::transcribing:
        return WindowTr::tr("Transcribing %1 · %2%").arg(interview.code).arg(percent(status.progress));
    case InterviewStatus::Case::findingSpeakers:
        return WindowTr::tr("Finding speakers");
    case InterviewStatus::Case::namingSpeakers:
        return WindowTr::tr("Say who is who");
    case InterviewStatus::Case::suggesting:
        return WindowTr::tr("Reading %1 for passages worth keeping · %2%")
            .arg(interview.code)
            .arg(percent(status.progress));
    case InterviewStatus::Case::couldNotTranscribe:
        return status.reason;
    case InterviewStatus::Case::ready:
        return interview.sourceBookmark ? WindowTr::tr("Transcribed on this computer")
                                        : WindowTr::tr("From a transcript");
    }
    return {};
}

} // namespace velmora
