// The reading page offscreen on a two-hour interview of about a thousand
// turns, 300 passages and 12 themes, at 1,200 px: the lanes' geometry with a
// full paint, and one playback tick on the whole page (the update step, the
// time, the playhead and the follow-along) with what it repaints.
#include "app/design/typeface.h"
#include "app/reader/audio_bar.h"
#include "app/reader/lane_model.h"
#include "app/reader/lanes_geometry.h"
#include "app/reader/lanes_painter.h"
#include "app/reader/lanes_view.h"
#include "app/reader/media_backend.h"
#include "app/reader/playback.h"
#include "app/reader/reading_view.h"
#include "app/study/study_model.h"
#include "bench/stopped_clock.h"
#include "bench/two_hour_interview.h"
#include "core/study/bookmark.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

struct OpenPage {
    QTemporaryDir dir;
    QUndoStack stack;
    StudyModel model{bench::twoHours(dir.filePath(QStringLiteral("recording.m4a")), 12, false), dir.filePath(QStringLiteral("study.json")),
                     std::make_shared<bench::StoppedClock>()};
    QUuid interview = model.file().interviews.first().id;
    std::unique_ptr<ReadingView> page;

    OpenPage()
    {
        QFile(dir.filePath(QStringLiteral("recording.m4a"))).open(QIODevice::WriteOnly);
        model.setUndoManager(&stack);
        model.setOpenInterview(interview);
        model.setSelectedExcerpt(model.file().interviews.first().excerpts[150].id);
        page = std::make_unique<ReadingView>(model, interview, std::make_unique<bench::SilentBackend>());
        page->resize(1200, 800);
        page->show();
        settle();
    }
};

void BM_LanesGeometryAndPaint(benchmark::State &state)
{
    OpenPage open;
    const LanesView &lanes = *open.page->audioBar()->lanes();
    const double width = lanes.geometry().width();
    QImage image(1200, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const InterviewRecord interview = *open.model.interview(open.interview);
        const LanesGeometry geometry(LaneModel(open.model.file(), interview, open.model.selectedExcerpt()), width);
        image.fill(Qt::white);
        QPainter painter(&image);
        LanesPainter::paint(painter, geometry, 3600);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = width;
    state.counters["marks"] = static_cast<double>(lanes.geometry().marks().size());
    state.counters["bars"] = static_cast<double>(lanes.geometry().bars().size());
}

void BM_PageTick(benchmark::State &state)
{
    OpenPage open;
    Playback &playback = open.page->playback();
    const LanesView &lanes = *open.page->audioBar()->lanes();
    playback.toggle();
    double t = 1800;
    playback.tick(t);
    settle();
    const qsizetype builds = lanes.builds();
    for (auto _ : state) {
        t += 0.1;
        playback.tick(t);
        settle();
    }
    state.counters["lane rebuilds"] = static_cast<double>(lanes.builds() - builds);
    state.counters["playhead px"] = static_cast<double>(lanes.playheadRect(t).width());
}

} // namespace

BENCHMARK(BM_LanesGeometryAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTick)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv, &velmora::Typeface::registerFaces);
}
