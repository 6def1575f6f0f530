// The study window on the 40-hour study (40 one-hour interviews, 2,000
// excerpts), offscreen: opening the decoded study to the first paint of the
// sessions table, one keystroke in the palette (filtering, rows, layout),
// and a progress change repainted in the sidebar and the table.
#include "app/study/study_model.h"
#include "app/window/command_palette.h"
#include "app/window/sidebar.h"
#include "app/window/study_window_view.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

StudyFile study()
{
    StudyFile s = bench::fortyHourStudy();
    // One interview still being transcribed, for the progress change.
    s.interviews[0].status = InterviewStatus::transcribing(0.1);
    return s;
}

// Everything the layouts asked for, done now.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void BM_OpenToFirstPaint(benchmark::State &state)
{
    const StudyFile decoded = study();
    QTemporaryDir dir;
    for (auto _ : state) {
        StudyModel model(decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>());
        StudyWindowView view(model);
        view.resize(1280, 800);
        view.show();
        settle();
        const QPixmap painted = view.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
}

// The study open in its window, shown and laid out.
struct OpenWindow {
    QTemporaryDir dir;
    StudyFile decoded = study();
    StudyModel model{decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>()};
    StudyWindowView view{model};
    OpenWindow()
    {
        view.resize(1280, 800);
        view.show();
        settle();
    }
};

void BM_PaletteKeystroke(benchmark::State &state)
{
    OpenWindow open;
    StudyWindowView &view = open.view;
    open.model.setShowPalette(true);
    settle();
    QLineEdit *field = view.palette()->field();
    bool typed = false;
    for (auto _ : state) {
        // "o" then Backspace: the query moves between "" and "o", which
        // every "Open P<n>" row matches, the largest list there is.
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_O, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("o"));
        QCoreApplication::sendEvent(field, &press);
        typed = !typed;
        settle();
    }
    state.counters["rows"] = double(view.palette()->commandRows().size());
}

void BM_ProgressRepaint(benchmark::State &state)
{
    OpenWindow open;
    StudyModel &model = open.model;
    StudyWindowView &view = open.view;
    const QUuid first = open.decoded.interviews[0].id;
    double progress = 0.1;
    for (auto _ : state) {
        progress = progress >= 0.9 ? 0.1 : progress + 0.01;
        model.setStatus(first, InterviewStatus::transcribing(progress));
        settle();
        view.sidebar()->repaint();
        view.screen()->repaint();
    }
}

} // namespace

BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv);
}
