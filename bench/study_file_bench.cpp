// Load and save of a large study beside a bare QJsonDocument parse and write
// of the same bytes, and the cost of copying a whole study (an undo snapshot).
#include "bench/forty_hour_study.h"
#include "core/study/study_file.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const StudyFile &syntheticStudy()
{
    return bench::fortyHourStudy();
}

const QByteArray &studyBytes()
{
    static const QByteArray bytes = syntheticStudy().encode();
    return bytes;
}

void BM_LoadStudy(benchmark::State &state)
{
    const QByteArray &bytes = studyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyFile::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_BareJsonParse(benchmark::State &state)
{
    const QByteArray &bytes = studyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SaveStudy(benchmark::State &state)
{
    const StudyFile study = syntheticStudy();
    for (auto _ : state)
        benchmark::DoNotOptimize(study.encode());
    state.SetBytesProcessed(state.iterations() * studyBytes().size());
}

void BM_BareJsonWrite(benchmark::State &state)
{
    const QJsonDocument document = QJsonDocument::fromJson(studyBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toJson(QJsonDocument::Compact));
    state.SetBytesProcessed(state.iterations() * studyBytes().size());
}

void BM_CopyStudy(benchmark::State &state)
{
    const StudyFile study = syntheticStudy();
    for (auto _ : state) {
        StudyFile copy = study;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_CopySmallStudy(benchmark::State &state)
{
    const StudyFile study(QUuid::createUuid(), QStringLiteral("s"), QStringLiteral("q"), QStringLiteral("en"),
                          Date::now(), Codebook{}, {}, ReportDraft{}, false, {}, false, std::nullopt);
    for (auto _ : state) {
        StudyFile copy = study;
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace

BENCHMARK(BM_LoadStudy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStudy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyStudy)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CopySmallStudy)->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const QByteArray &bytes = studyBytes();
    std::printf("synthetic study: %lld bytes\n", static_cast<long long>(bytes.size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
