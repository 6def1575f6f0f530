// The transcript reader offscreen on a two-hour interview: 20,000 timed
// words, 300 passages. Laid out to the first paint, one scroll step, a
// keystroke (j, and a digit filing with its update and repaint), and one
// playback tick's update and repaint.
#include "app/design/typeface.h"
#include "bench/open_reader.h"
#include "bench/offscreen_benchmarks.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::bench;

namespace {

void BM_LaidOutToFirstPaint(benchmark::State &state)
{
    OpenReader open;
    for (auto _ : state) {
        TranscriptView view(open.model, open.interview, open.playback);
        view.resize(1100, 800);
        view.show();
        settle();
        paint(*view.text());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
}

void BM_ScrollStep(benchmark::State &state)
{
    OpenReader open;
    QScrollBar *bar = open.text().verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 3 * bar->singleStep());
        paint(open.text());
    }
}

void BM_KeystrokeJ(benchmark::State &state)
{
    OpenReader open;
    for (auto _ : state) {
        press(&open.text(), Qt::Key_J, QStringLiteral("j"));
        // The scroll to the passage waits for the next turn of the loop.
        QCoreApplication::processEvents();
        paint(open.text());
    }
}

void BM_KeystrokeDigitFiling(benchmark::State &state)
{
    OpenReader open;
    open.model.setSelectedExcerpt(open.model.file().interviews.first().excerpts[150].id);
    settle();
    int digit = 0;
    for (auto _ : state) {
        press(&open.text(), Qt::Key(Qt::Key_1 + digit), QString::number(digit + 1));
        QCoreApplication::processEvents();
        paint(open.text());
        digit = (digit + 1) % 9;
        state.PauseTiming();
        // Each filing a new change, not one merged away.
        open.stack.clear();
        state.ResumeTiming();
    }
}

void BM_PlaybackTick(benchmark::State &state)
{
    OpenReader open;
    open.playback.toggle();
    double t = 1800;
    for (auto _ : state) {
        open.playback.tick(t);
        paint(open.text());
        t += 0.1;
    }
}

} // namespace

BENCHMARK(BM_LaidOutToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeDigitFiling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv, &velmora::Typeface::registerFaces);
}
