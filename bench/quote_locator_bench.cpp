// Locating 1,000 quotes of 10 to 60 words (exact, near, spanning two turns
// and invented, a quarter each) in a two-hour interview of about 20,000
// words, with the index built once. Each kind reports the mean time of one
// lookup and, as the counter worst_ms, the slowest single lookup.
#include "bench/synthetic_transcript.h"
#include "core/study/quote_locator.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace velmora;

namespace {

enum Kind { exact, near, spanning, invented };

struct Quote {
    QString text;
    qint64 claimedTurn;
};

const Transcript &interview()
{
    static const Transcript transcript = bench::syntheticTranscript(20000, 2);
    return transcript;
}

QStringList wordsOf(const Turn &turn)
{
    return turn.text.split(u' ', Qt::SkipEmptyParts);
}

QList<Quote> quotes(Kind kind)
{
    QRandomGenerator random(100 + kind);
    const QList<Turn> &turns = interview().turns;
    QList<Quote> out;
    while (out.size() < 250) {
        const int length = 10 + random.bounded(51);
        const int index = random.bounded(int(turns.size()) - 1);
        const QStringList words = wordsOf(turns[index]);
        switch (kind) {
        case exact:
        case near: {
            if (words.size() < length)
                continue;
            const int from = random.bounded(int(words.size()) - length + 1);
            QStringList quote = words.mid(from, length);
            if (kind == near) {
                // One word in ten reworded.
                for (int i = 0; i < quote.size(); i += 10)
                    quote[i + random.bounded(int(std::min<qsizetype>(10, quote.size() - i)))] = QStringLiteral("reworded");
            }
            out.append({quote.join(u' '), turns[index].id});
            break;
        }
        case spanning: {
            const QStringList next = wordsOf(turns[index + 1]);
            const int head = length / 2;
            if (words.size() < head || next.size() < length - head)
                continue;
            const QString quote = words.mid(words.size() - head).join(u' ') + u' ' + next.mid(0, length - head).join(u' ');
            out.append({quote, turns[index].id});
            break;
        }
        case invented: {
            QStringList quote;
            for (int i = 0; i < length; ++i)
                quote.append(bench::randomWord(random));
            out.append({quote.join(u' '), turns[index].id});
            break;
        }
        }
    }
    return out;
}

const QuoteLocator::Index &index()
{
    static const QuoteLocator::Index built(interview());
    return built;
}

void locate(benchmark::State &state)
{
    const QList<Quote> list = quotes(Kind(state.range(0)));
    const QuoteLocator::Index &idx = index();
    double worst = 0;
    qsizetype i = 0;
    qsizetype located = 0;
    for (auto _ : state) {
        const Quote &quote = list[i++ % list.size()];
        const auto started = std::chrono::steady_clock::now();
        const std::optional<LocatedQuote> result = idx.locate(quote.text, quote.claimedTurn);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        located += result.has_value();
        benchmark::DoNotOptimize(result);
    }
    state.counters["worst_ms"] = worst;
    state.counters["located_share"] = double(located) / double(i);
}

// All 1,000 quotes once per iteration: the mean of one lookup is the
// iteration's time over 1,000.
void locateAll(benchmark::State &state)
{
    QList<Quote> all;
    for (int kind = exact; kind <= invented; ++kind)
        all.append(quotes(Kind(kind)));
    const QuoteLocator::Index &idx = index();
    double worst = 0;
    double total = 0;
    qsizetype lookups = 0;
    for (auto _ : state) {
        for (const Quote &quote : all) {
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(idx.locate(quote.text, quote.claimedTurn));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            worst = std::max(worst, ms);
            total += ms;
            ++lookups;
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = total / double(lookups);
}

void buildIndex(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QuoteLocator::Index(interview()));
    state.counters["words"] = 20000;
}

} // namespace

BENCHMARK(locate)->Arg(exact)->Arg(near)->Arg(spanning)->Arg(invented)->Unit(benchmark::kMicrosecond);
BENCHMARK(locateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(buildIndex)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
