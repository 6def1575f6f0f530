// Reading the German-English dictionary the on-device embedder uses
// (dict-freedict-deu-eng), as it does once per process: the index, every
// entry's first sense inflated and read, and the compact table kept; with
// how much memory the table holds on to.
#include "platform/embedding/translation_dictionary.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

using namespace velmora;

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void readGermanDictionary(benchmark::State &state)
{
    const QString path = QStringLiteral("/usr/share/dictd/freedict-deu-eng");
    if (!QFile::exists(path + QStringLiteral(".index"))) {
        state.SkipWithError("dict-freedict-deu-eng is not installed");
        return;
    }
    double held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = residentMegabytes();
        const TranslationDictionary dictionary(path + QStringLiteral(".index"), path + QStringLiteral(".dict.dz"));
        // What reading let go of goes back to the system, so that only the
        // table counts.
        malloc_trim(0);
        held = residentMegabytes() - before;
        benchmark::DoNotOptimize(dictionary.translations(QStringLiteral("miete")));
    }
    state.counters["residentMB"] = held;
}

} // namespace

BENCHMARK(readGermanDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
