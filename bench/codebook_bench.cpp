// The codebook on the 40-hour study (40 one-hour interviews, 2,000 passages
// under 50 themes, one in three kept), offscreen: the view made and painted
// with its cards, every best quote included; the same in the grid of where
// themes come up; and one passage filed under another theme to the cards
// painted again.
#include "app/inbox_codebook/codebook_view.h"
#include "app/study/study_model.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

StudyFile study()
{
    StudyFile s = bench::fiftyThemeStudy();
    int n = 0;
    for (InterviewRecord &interview : s.interviews) {
        for (Excerpt &e : interview.excerpts) {
            if (n++ % 3 == 0)
                e.state = ExcerptState::kept;
        }
    }
    return s;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

struct OpenStudy {
    QTemporaryDir dir;
    StudyFile decoded = study();
    QUndoStack stack;
    StudyModel model{decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>()};
    OpenStudy() { model.setUndoManager(&stack); }
};

void firstPaint(benchmark::State &state, CodebookMode mode)
{
    OpenStudy open;
    open.model.setCodebookMode(mode);
    for (auto _ : state) {
        CodebookView view(open.model);
        view.resize(1280, 800);
        view.show();
        settle();
        view.repaint();
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
}

void BM_CardsFirstPaint(benchmark::State &state) { firstPaint(state, CodebookMode::cards); }
void BM_WhereItComesUpFirstPaint(benchmark::State &state) { firstPaint(state, CodebookMode::whereItComesUp); }

// Filing a passage elsewhere, then its undo outside the timing.
void BM_FiledElsewhereToCards(benchmark::State &state)
{
    OpenStudy open;
    CodebookView view(open.model);
    view.resize(1280, 800);
    view.show();
    settle();
    QCoreApplication::processEvents();
    const Excerpt first = open.model.file().interviews.constFirst().excerpts.constFirst();
    const QString elsewhere = open.model.file().codebook.themes[1].id;
    for (auto _ : state) {
        open.model.fileUnder(first.id, elsewhere);
        settle();
        view.repaint();
        state.PauseTiming();
        open.stack.undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_CardsFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhereItComesUpFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiledElsewhereToCards)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv);
}
