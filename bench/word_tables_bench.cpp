// Reading the German-English dictionaries the on-device embedder uses
// (trans-de-en where it is installed, otherwise dict-freedict-deu-eng), as
// it does once per process: every entry's first sense read and the compact
// table kept; with how much memory the table holds on to.
#include "platform/embedding/plain_text_dictionary.h"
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

// Reads a dictionary as `read` does, counting the memory its table keeps:
// what reading let go of goes back to the system first.
template <typename Read>
void readKeeping(benchmark::State &state, Read read)
{
    double held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = residentMegabytes();
        const auto dictionary = read();
        malloc_trim(0);
        held = residentMegabytes() - before;
        benchmark::DoNotOptimize(dictionary.translations(QStringLiteral("miete")));
    }
    state.counters["residentMB"] = held;
}

void readGermanDictionary(benchmark::State &state)
{
    const QString path = QStringLiteral("/usr/share/dictd/freedict-deu-eng");
    if (!QFile::exists(path + QStringLiteral(".index"))) {
        state.SkipWithError("dict-freedict-deu-eng is not installed");
        return;
    }
    readKeeping(state, [&] {
        return TranslationDictionary(path + QStringLiteral(".index"), path + QStringLiteral(".dict.dz"));
    });
}

void readPlainTextGermanDictionary(benchmark::State &state)
{
    const QString path = QStringLiteral("/usr/share/trans/de-en");
    if (!QFile::exists(path)) {
        state.SkipWithError("trans-de-en is not installed");
        return;
    }
    readKeeping(state, [&] { return PlainTextDictionary(path); });
}

} // namespace

BENCHMARK(readGermanDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readPlainTextGermanDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
