// Reading the German-English dictionaries the on-device embedder uses
// (trans-de-en where it is installed, otherwise dict-freedict-deu-eng), as
// it does once per process: every entry's first sense read and the compact
// table kept; with how much memory the table holds on to. The same for the
// lexical database (wordnet-base), and the larger dictionary and the
// database side by side, as a German text's first vectors read them.
#include "platform/embedding/concept_space.h"
#include "platform/embedding/plain_text_dictionary.h"
#include "platform/embedding/translation_dictionary.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <future>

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

const QString dictionaryPath = QStringLiteral("/usr/share/dictd/freedict-deu-eng");
const QString largerDictionaryPath = QStringLiteral("/usr/share/trans/de-en");
const QString databasePath = QStringLiteral("/usr/share/wordnet");

// Times `read` and counts what the tables it returns hold on to, once the
// files `needs` names are there.
template <typename Read>
void timeReading(benchmark::State &state, const QStringList &needs, Read read)
{
    for (const QString &file : needs) {
        if (!QFile::exists(file)) {
            state.SkipWithError(qPrintable(file + QStringLiteral(" is not installed")));
            return;
        }
    }
    double held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = residentMegabytes();
        const auto tables = read();
        // What reading let go of goes back to the system, so that only the
        // tables count.
        malloc_trim(0);
        held = residentMegabytes() - before;
        benchmark::DoNotOptimize(tables);
    }
    state.counters["residentMB"] = held;
}

void readGermanDictionary(benchmark::State &state)
{
    timeReading(state, {dictionaryPath + QStringLiteral(".index")}, [] {
        return std::make_unique<TranslationDictionary>(dictionaryPath + QStringLiteral(".index"),
                                                       dictionaryPath + QStringLiteral(".dict.dz"));
    });
}

void readPlainTextGermanDictionary(benchmark::State &state)
{
    timeReading(state, {largerDictionaryPath},
                [] { return std::make_unique<PlainTextDictionary>(largerDictionaryPath); });
}

void readLexicalDatabase(benchmark::State &state)
{
    timeReading(state, {databasePath + QStringLiteral("/data.noun")},
                [] { return std::make_unique<ConceptSpace>(databasePath); });
}

void readGermanTablesSideBySide(benchmark::State &state)
{
    timeReading(state, {largerDictionaryPath, databasePath + QStringLiteral("/data.noun")}, [] {
        auto database = std::async(std::launch::async, [] { return std::make_unique<ConceptSpace>(databasePath); });
        auto dictionary = std::make_unique<PlainTextDictionary>(largerDictionaryPath);
        return std::make_pair(std::move(dictionary), database.get());
    });
}

} // namespace

BENCHMARK(readGermanDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readPlainTextGermanDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readLexicalDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readGermanTablesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
