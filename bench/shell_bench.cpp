// The shell, offscreen: the delegate opening the staged import to the first
// paint of its window (target under 300 ms), and one interview's progress
// change repainted on a new-study page of 40 interviews (target under 8 ms).
#include "app/import/interview_card.h"
#include "app/import/new_study_view.h"
#include "app/shell/app_delegate.h"
#include "app/shell/study_window.h"
#include "app/study/study_model.h"
#include "bench/offscreen_benchmarks.h"
#include "core/engines/sample_study.h"

#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Stops the clock at the window's first paint.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void StagedImportToFirstPaint(benchmark::State &state)
{
    QTemporaryDir dir;
    // Staging builds the sample from its document each time, as a launch does.
    ShellServices services = ShellServices::standard();
    services.studiesFolder = [&] { return dir.path(); };
    services.quit = [] {};
    const LaunchOptions options = LaunchOptions::parse({"velmora", "--stage=import", "--shot"});
    for (auto _ : state) {
        AppDelegate delegate(options, services);
        delegate.didFinishLaunching();
        StudyWindow *window = delegate.studies().first().window;
        FirstPaint paint;
        window->centralWidget()->installEventFilter(&paint);
        while (!paint.painted)
            QCoreApplication::processEvents();
        state.PauseTiming();
        window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("target < 300 ms");
}
BENCHMARK(StagedImportToFirstPaint)->Unit(benchmark::kMillisecond);

void ProgressRepaintOnFortyInterviews(benchmark::State &state)
{
    QTemporaryDir dir;
    StudyFile study = SampleStudy::make();
    study.setupFinished = false;
    const QList<InterviewRecord> four = study.interviews;
    study.interviews.clear();
    for (int i = 0; i < 40; ++i) {
        InterviewRecord interview = four[i % four.size()];
        interview.id = QUuid::createUuid();
        interview.code = QStringLiteral("P%1").arg(i + 1);
        interview.status = InterviewStatus::transcribing(0);
        interview.transcript.reset();
        interview.excerpts.clear();
        study.interviews.append(interview);
    }
    StudyModel model(study, dir.filePath("study.json"));
    model.setRemoved(true); // nothing is written
    NewStudyView view(model);
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    const QUuid first = study.interviews.first().id;
    double progress = 0;
    for (auto _ : state) {
        progress = progress >= 0.99 ? 0.01 : progress + 0.01;
        model.setStatus(first, InterviewStatus::transcribing(progress));
        // The repaint of what changed, as the next frame draws it.
        view.cards().first()->repaint();
        QCoreApplication::sendPostedEvents();
    }
    state.SetLabel("target < 8 ms");
}
BENCHMARK(ProgressRepaintOnFortyInterviews)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Settings and studies go to the test locations, never the user's.
    return velmora::bench::runOffscreenBenchmarks(argc, argv, [] { QStandardPaths::setTestModeEnabled(true); });
}
