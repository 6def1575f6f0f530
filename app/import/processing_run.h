#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <memory>

namespace velmora {

class ProcessingSteps;
class StudyModel;

// One processing run of a study: its unfinished interviews one after the
// other through the steps, under the shared pause switch, then theme
// drafting, the activity line cleared, a save, the delegate told, and the
// ready notification. Everything happens on the main thread. The run holds
// its controller for as long as it lasts, when the controller's owner shares
// it, and deletes itself at its end.
class ProcessingRun final : public QObject {
    Q_OBJECT

public:
    // How often a paused run looks whether it may go on.
    static constexpr std::chrono::milliseconds pausePoll{1000};

    // Starts a run of `model`; its first step comes from the event loop.
    static void start(StudyModel &model, std::shared_ptr<ProcessingSteps> steps);

private:
    ProcessingRun(StudyModel &model, std::shared_ptr<ProcessingSteps> steps);
    ~ProcessingRun() override;

    void begin();
    // Takes up the next unfinished interview, unless paused or in the Bin.
    void next();
    // Pause or Bin: decides whether to wait, restart or close.
    void leaveLoop();
    void endWait();
    void close();
    void finish();
    void end();
    bool hasUnfinished() const;
    // The passages each interview holds now.
    QHash<QUuid, qsizetype> passages() const;
    // The passages the run added: what each interview holds beyond what it
    // held at the start. An interview removed meanwhile, or passages the
    // researcher removed, take nothing from the count.
    qsizetype added() const;

    std::shared_ptr<StudyModel> m_keep;
    QPointer<StudyModel> m_model;
    std::shared_ptr<ProcessingSteps> m_steps;
    QTimer m_poll;
    QHash<QUuid, qsizetype> m_before;
    // Interviews the steps brought to ready in this run.
    int m_ready = 0;
    bool m_ended = false;
};

namespace Internal {
// Shortens the pause poll of runs started afterwards; for tests.
void setPausePoll(std::chrono::milliseconds interval);
} // namespace Internal

} // namespace velmora
