#include "app/import/processing_run.h"

#include "app/import/activity.h"
#include "app/import/import_tr.h"
#include "app/import/pipeline_delegate.h"
#include "app/import/processing_steps.h"
#include "app/study/study_model.h"

#include <algorithm>
#include <climits>

namespace velmora {

static std::chrono::milliseconds pollInterval = ProcessingRun::pausePoll;

void Internal::setPausePoll(std::chrono::milliseconds interval)
{
    pollInterval = interval;
}

static bool isUnfinished(const InterviewStatus &status)
{
    switch (status.kind) {
    case InterviewStatus::Case::waiting:
    case InterviewStatus::Case::transcribing:
    case InterviewStatus::Case::findingSpeakers:
    case InterviewStatus::Case::suggesting:
        return true;
    case InterviewStatus::Case::namingSpeakers:
    case InterviewStatus::Case::ready:
    case InterviewStatus::Case::couldNotTranscribe:
        return false;
    }
    return false;
}

void ProcessingRun::start(StudyModel &model, std::shared_ptr<ProcessingSteps> steps)
{
    auto *run = new ProcessingRun(model, std::move(steps));
    QMetaObject::invokeMethod(run, &ProcessingRun::begin, Qt::QueuedConnection);
}

ProcessingRun::ProcessingRun(StudyModel &model, std::shared_ptr<ProcessingSteps> steps)
    : m_keep(model.weak_from_this().lock()), m_model(&model), m_steps(std::move(steps))
{
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &ProcessingRun::endWait);
    // The Bin ends a pause wait at once, so the line and the controller are
    // let go without waiting for a resume that may never come.
    connect(&model, &StudyModel::removed, this, [this] {
        if (m_poll.isActive())
            endWait();
    });
    // A controller nobody shares can still be destroyed under the run: the
    // run then just stops.
    connect(&model, &QObject::destroyed, this, &ProcessingRun::end);
}

ProcessingRun::~ProcessingRun() = default;

void ProcessingRun::begin()
{
    if (!m_model)
        return end();
    m_before = passages();
    next();
}

void ProcessingRun::next()
{
    if (!m_model)
        return end();
    if (Activity::shared().paused() || m_model->isRemoved())
        return leaveLoop();
    const QList<InterviewRecord> &interviews = m_model->file().interviews;
    const auto unfinished = std::find_if(interviews.begin(), interviews.end(),
                                         [](const InterviewRecord &i) { return isUnfinished(i.status); });
    if (unfinished == interviews.end())
        return leaveLoop();
    const QUuid id = unfinished->id;
    // The interview in progress is always taken to its end; the switch and
    // the Bin are looked at only between interviews.
    m_steps->process(*m_model, id, [run = QPointer<ProcessingRun>(this), id] {
        if (!run || !run->m_model || run->m_ended)
            return;
        const std::optional<InterviewRecord> done = run->m_model->interview(id);
        if (done && done->status.kind == InterviewStatus::Case::ready)
            ++run->m_ready;
        run->next();
    });
}

void ProcessingRun::leaveLoop()
{
    if (Activity::shared().paused() && hasUnfinished() && !m_model->isRemoved()) {
        m_poll.start();
        return;
    }
    endWait();
}

void ProcessingRun::endWait()
{
    if (!m_model)
        return end();
    if (Activity::shared().paused() && hasUnfinished() && !m_model->isRemoved())
        return; // a sleep that ends while still paused: look again later
    m_poll.stop();
    if (hasUnfinished() && !m_model->isRemoved()) {
        // Resumed with work left: a fresh run counts afresh.
        StudyModel &model = *m_model;
        end();
        model.setProcessing(false);
        model.processQueue();
        return;
    }
    close();
}

void ProcessingRun::close()
{
    if (m_model->file().codebook.themes.isEmpty())
        Activity::shared().report(ImportTr::tr("Grouping excerpts into themes"), m_model->file().id);
    if (m_model->isRemoved())
        return finish();
    m_steps->draftThemesIfNeeded(*m_model, [run = QPointer<ProcessingRun>(this)] {
        if (run && run->m_model && !run->m_ended)
            run->finish();
    });
}

void ProcessingRun::finish()
{
    StudyModel &model = *m_model;
    const QString name = model.file().name;
    const QUuid id = model.file().id;
    const bool removed = model.isRemoved();
    const qsizetype added = this->added();
    model.setProcessing(false);
    Activity::shared().report(std::nullopt, id);
    model.saveNow();
    if (PipelineDelegate *delegate = PipelineDelegate::shared())
        delegate->finishedWorking(model);
    // Only interviews that became ready are announced: a recording that
    // failed is never said to be transcribed.
    if (m_ready > 0 && !removed)
        Activity::shared().notifyReady(name, id, m_ready, int(std::min<qsizetype>(added, INT_MAX)));
    end();
}

void ProcessingRun::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_poll.stop();
    deleteLater();
}

bool ProcessingRun::hasUnfinished() const
{
    const QList<InterviewRecord> &interviews = m_model->file().interviews;
    return std::any_of(interviews.begin(), interviews.end(),
                       [](const InterviewRecord &i) { return isUnfinished(i.status); });
}

QHash<QUuid, qsizetype> ProcessingRun::passages() const
{
    QHash<QUuid, qsizetype> counts;
    for (const InterviewRecord &interview : m_model->file().interviews)
        counts[interview.id] += interview.excerpts.size();
    return counts;
}

qsizetype ProcessingRun::added() const
{
    qsizetype count = 0;
    const QHash<QUuid, qsizetype> now = passages();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        count += std::max<qsizetype>(0, *it - m_before.value(it.key()));
    return count;
}

} // namespace velmora
