#include "app/shell/soak.h"

#include "app/study/study_model.h"
#include "app/study/timer_source.h"

#include <QPointer>
#include <QRandomGenerator>

namespace velmora {

void Soak::step(StudyModel &model, long long s)
{
    const QList<InterviewRecord> &interviews = model.file().interviews;
    const long long n = interviews.size();
    const long long k = s % (n + 4);
    if (k < n) {
        model.setPlace(Place::sessions);
        const QUuid id = interviews[k].id;
        model.setOpenInterview(id);
        const auto interview = model.interview(id);
        if (interview && !interview->excerpts.isEmpty()) {
            const auto pick = QRandomGenerator::system()->bounded(qsizetype(interview->excerpts.size()));
            model.setSelectedExcerpt(interview->excerpts[pick].id);
        } else {
            model.setSelectedExcerpt(std::nullopt);
        }
    } else if (k == n) {
        model.setPlace(Place::inbox);
        model.setInboxTab(s % 2 == 0 ? InboxTab::suggestions : InboxTab::worthALook);
    } else if (k == n + 1) {
        model.setPlace(Place::codebook);
        model.setCodebookMode(CodebookMode::cards);
    } else if (k == n + 2) {
        // The place is left alone: a researcher who moved away keeps that view.
        model.setCodebookMode(CodebookMode::whereItComesUp);
    } else {
        model.setPlace(Place::report);
    }
}

namespace {

// Owns itself: lives from one step to the next, and ends at the first step
// that finds the controller gone.
struct Driver {
    QPointer<StudyModel> model;
    std::shared_ptr<TimerSource> timers;
    long long s = 0;
    std::unique_ptr<TimerSource::Pending> wait;

    static void run(std::shared_ptr<Driver> self)
    {
        if (!self->model) {
            self->wait.reset();
            return;
        }
        Soak::step(*self->model, self->s);
        ++self->s;
        // The pending wait holds the driver; the driver holds the wait. The
        // cycle ends when the wait fires and finds the controller gone.
        self->wait = self->timers->start(Soak::interval, [self]() mutable { run(std::move(self)); });
    }
};

} // namespace

void Soak::start(StudyModel &model, std::shared_ptr<TimerSource> timers)
{
    auto driver = std::make_shared<Driver>();
    driver->model = &model;
    driver->timers = std::move(timers);
    Driver::run(std::move(driver));
}

} // namespace velmora
