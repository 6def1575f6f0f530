// The processing queue's members of the study controller.
#include "app/study/study_model.h"

#include "app/import/activity.h"
#include "app/import/processing_run.h"
#include "app/import/processing_steps.h"
#include "app/window/status_words.h"

#include <cmath>

namespace velmora {

void StudyModel::processQueue()
{
    // The running loop looks for the next unfinished interview after each
    // one, so what was added meanwhile is taken up by it.
    if (m_isProcessing)
        return;
    std::shared_ptr<ProcessingSteps> steps = ProcessingSteps::installed();
    if (!steps)
        return;
    setProcessing(true);
    Activity::shared().askForNotifications();
    ProcessingRun::start(*this, std::move(steps));
}

static bool isProgress(InterviewStatus::Case kind)
{
    return kind == InterviewStatus::Case::transcribing || kind == InterviewStatus::Case::findingSpeakers
        || kind == InterviewStatus::Case::suggesting;
}

static bool isFinished(InterviewStatus::Case kind)
{
    return kind == InterviewStatus::Case::couldNotTranscribe || kind == InterviewStatus::Case::namingSpeakers
        || kind == InterviewStatus::Case::ready;
}

void StudyModel::setStatus(const QUuid &interview, InterviewStatus status)
{
    // A progress that is no number would make every later save fail.
    status.progress = std::isfinite(status.progress) ? std::clamp(status.progress, 0.0, 1.0) : 0.0;
    const auto found = std::find_if(m_file.interviews.cbegin(), m_file.interviews.cend(),
                                    [&](const InterviewRecord &i) { return i.id == interview; });
    if (found == m_file.interviews.cend())
        return;
    // Progress reports arrive on their own and can come after the interview
    // has been finished: they must not bring it back.
    const bool progress = isProgress(status.kind);
    if (progress && isFinished(found->status.kind))
        return;
    InterviewRecord &record = m_file.interviews[found - m_file.interviews.cbegin()];
    if (!(record.status == status)) {
        record.status = std::move(status);
        emit fileChanged();
    }
    scheduleSave();
    if (progress)
        Activity::shared().report(StatusWords::sentence(record), m_file.id);
}

} // namespace velmora
