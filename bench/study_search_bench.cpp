// Searching a study of 40 one-hour interviews (about 10,000 words each) with
// the find-in-study sheet's limit of 500: for a common word, which fills the
// limit early, for a rarer word found a few hundred times across the study,
// and for a word that occurs nowhere, which reads every turn.
#include "bench/synthetic_transcript.h"
#include "core/study/study_search.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QList<std::optional<Transcript>> &study()
{
    static const QList<std::optional<Transcript>> transcripts = [] {
        QList<std::optional<Transcript>> out;
        for (int i = 0; i < 40; ++i)
            out.append(bench::syntheticTranscript(10000, 1000 + i));
        return out;
    }();
    return transcripts;
}

void search(benchmark::State &state, const QString &query)
{
    const QList<std::optional<Transcript>> &transcripts = study();
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<StudyMatch> matches = StudySearch::matches(query, transcripts, 500);
        found = matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(found);
}

void commonWord(benchmark::State &state)
{
    search(state, QStringLiteral("the"));
}

void rareWord(benchmark::State &state)
{
    // A content word far down the skewed list.
    search(state, bench::contentWords()[300]);
}

void wordNowhere(benchmark::State &state)
{
    search(state, QStringLiteral("xylophone"));
}

} // namespace

BENCHMARK(commonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(wordNowhere)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
