// The recent list over 20 studies of two interview-hours each, beside
// loading the same files one by one: listing should add nothing to decoding.
#include "app/study/study_library.h"
#include "bench/forty_hour_study.h"
#include "core/study/study_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Fills the (test mode's) studies folder once: study k holds interviews 2k
// and 2k + 1 of the forty-hour study.
const QStringList &studyFiles()
{
    static const QStringList files = [] {
        QDir(StudyLibrary::folder()).removeRecursively();
        const StudyFile &source = bench::fortyHourStudy();
        QStringList paths;
        for (int k = 0; k < 20; ++k) {
            StudyFile study = source;
            study.id = QUuid::createUuid();
            study.name = QStringLiteral("Study %1").arg(k + 1);
            study.interviews = source.interviews.mid(2 * k, 2);
            const QString path = StudyLibrary::file(study.id);
            study.save(path);
            paths.append(path);
        }
        return paths;
    }();
    return files;
}

void BM_Recent(benchmark::State &state)
{
    studyFiles();
    for (auto _ : state) {
        const QList<StudyLibrary::Entry> entries = StudyLibrary::recent();
        if (entries.size() != 20)
            state.SkipWithError("not every study was listed");
        benchmark::DoNotOptimize(entries);
    }
}

void BM_LoadEachFile(benchmark::State &state)
{
    const QStringList &files = studyFiles();
    for (auto _ : state)
        for (const QString &file : files)
            benchmark::DoNotOptimize(StudyFile::load(file));
}

} // namespace

BENCHMARK(BM_Recent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEachFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Never the user's own studies.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(StudyLibrary::folder()).removeRecursively();
    return 0;
}
