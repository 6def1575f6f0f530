// The study controller on the 40-hour study, with histories of 1,000 and
// 20,000 events: one "Keep" and its undo, the main thread's share of a save
// beside the whole write (and beside StudyFile::save), and the memory an
// undo step holds.
#include "app/study/study_model.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace velmora;

namespace {

// The study with `events` history events and every excerpt suggested, its
// history unshared so the controller owns it alone.
StudyFile studyWithHistory(int events)
{
    StudyFile study = bench::fortyHourStudy();
    QList<StudyEvent> history;
    history.reserve(events);
    for (int i = 0; i < events; ++i) {
        StudyEvent e;
        e.id = QUuid::createUuid();
        e.at = Date{700000000.0 + i};
        e.who = QStringLiteral("researcher");
        e.what = QStringLiteral("keptAsFiled");
        e.name = QStringLiteral("Keep");
        e.codebookVersion = 1;
        e.excerpts = QList<QUuid>{QUuid::createUuid()};
        history.append(e);
    }
    study.history = history;
    study.historySince = Date{700000000};
    return study;
}

QList<QUuid> excerptIDs(const StudyFile &study)
{
    QList<QUuid> ids;
    for (const InterviewRecord &interview : study.interviews)
        for (const Excerpt &e : interview.excerpts)
            ids.append(e.id);
    return ids;
}

struct Bench {
    explicit Bench(int events)
        : base(studyWithHistory(events)), ids(excerptIDs(base)),
          model(base, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>())
    {
        stack.setUndoLimit(100);
        model.setUndoManager(&stack);
    }
    // Back to every excerpt suggested and the first history.
    void reset()
    {
        stack.clear();
        StudyFile fresh = base;
        fresh.history = QList<StudyEvent>(base.history->cbegin(), base.history->cend());
        model.setFile(fresh);
    }

    QTemporaryDir dir;
    const StudyFile base;
    const QList<QUuid> ids;
    QUndoStack stack;
    StudyModel model;
};

void BM_Keep(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    qsizetype next = 0;
    for (auto _ : state) {
        if (next % 500 == 0) {
            state.PauseTiming();
            bench.reset();
            state.ResumeTiming();
        }
        bench.model.keep(bench.ids[next++ % bench.ids.size()]);
    }
}

void BM_UndoKeep(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (next % 500 == 0)
            bench.reset();
        bench.model.keep(bench.ids[next++ % bench.ids.size()]);
        state.ResumeTiming();
        bench.stack.undo();
    }
}

// An unchanged study is not written again: each save follows an edit.
void touch(StudyModel &model, int edit)
{
    StudyFile file = model.file();
    file.question = QStringLiteral("Question %1").arg(edit);
    model.setFile(file);
}

// What the main thread spends on a save: handing the study to the writer.
void BM_SaveNowOnTheMainThread(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    int edit = 0;
    for (auto _ : state) {
        bench.model.saveNow();
        state.PauseTiming();
        bench.model.waitForWrites();
        QCoreApplication::processEvents();
        touch(bench.model, ++edit);
        state.ResumeTiming();
    }
}

void BM_SaveNowWhole(benchmark::State &state)
{
    Bench bench(int(state.range(0)));
    int edit = 0;
    for (auto _ : state) {
        bench.model.saveNow();
        bench.model.waitForWrites();
        state.PauseTiming();
        QCoreApplication::processEvents();
        touch(bench.model, ++edit);
        state.ResumeTiming();
    }
}

void BM_StudyFileSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const StudyFile study = studyWithHistory(int(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("study.json"));
    for (auto _ : state)
        study.save(path);
}

// Heap held by `steps` Keeps with their undo steps, less the same Keeps
// made with no undo stack: what the steps alone hold.
void BM_UndoStepMemory(benchmark::State &state)
{
    const int steps = 200;
    double perStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto heldBy = [&](bool withStack) {
            Bench bench(int(state.range(0)));
            bench.stack.setUndoLimit(0);
            if (!withStack)
                bench.model.setUndoManager(nullptr);
            bench.reset();
            const size_t before = mallinfo2().uordblks;
            for (int i = 0; i < steps; ++i)
                bench.model.keep(bench.ids[i]);
            return double(mallinfo2().uordblks) - double(before);
        };
        perStep = (heldBy(true) - heldBy(false)) / steps;
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = perStep;
}

} // namespace

BENCHMARK(BM_Keep)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoKeep)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNowOnTheMainThread)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_SaveNowWhole)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StudyFileSave)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UndoStepMemory)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
