// Drafting themes from 400 candidate excerpts with the sentence vectors of
// this computer: embedding, the similarity matrix, average linkage for every
// group count from 5 to 12 with their silhouettes, and naming each group
// with a model that answers at once.
#include "bench/engine_fakes.h"
#include "bench/german_transcript.h"
#include "bench/synthetic_transcript.h"
#include "core/engines/theme_drafter.h"
#include "platform/embedding/on_device_embedder.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QList<Excerpt> candidates(int count, Transcript (*transcriptOf)(int, quint32) = bench::syntheticTranscript)
{
    QList<Excerpt> out;
    QRandomGenerator random(5);
    for (int seed = 0; out.size() < count; ++seed) {
        const Transcript transcript = transcriptOf(4000, quint32(300 + seed));
        for (const Turn &turn : transcript.turns) {
            if (turn.speaker != SpeakerRole::participant || out.size() == count)
                continue;
            Excerpt excerpt;
            excerpt.id = QUuid::createUuid();
            excerpt.turn = turn.id;
            const QStringList words = turn.text.split(u' ');
            excerpt.quote = words.mid(0, 15 + random.bounded(25)).join(u' ');
            excerpt.code = bench::contentWords()[random.bounded(200)] + u' ' + bench::contentWords()[random.bounded(200)];
            out.append(excerpt);
        }
    }
    return out;
}

void draftFourHundred(benchmark::State &state)
{
    const QList<Excerpt> excerpts = candidates(400);
    const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(QStringLiteral("en")),
                               std::make_shared<bench::InstantThemeModel>());
    qsizetype groups = 0;
    for (auto _ : state) {
        const QList<DraftTheme> drafts = drafter.draft(excerpts, QStringLiteral("How do people cope?"),
                                                       QStringLiteral("en"));
        groups = drafts.size();
        benchmark::DoNotOptimize(drafts);
    }
    state.counters["groups"] = double(groups);
}

// The same in German, with its compounds and its dictionary into English.
void draftFourHundredGerman(benchmark::State &state)
{
    const QList<Excerpt> excerpts = candidates(400, bench::syntheticGermanTranscript);
    const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(QStringLiteral("de")),
                               std::make_shared<bench::InstantThemeModel>());
    // The word tables are read once per process; word_tables_bench times that.
    drafter.draft(excerpts.mid(0, 20), QString(), QStringLiteral("de"));
    for (auto _ : state) {
        const QList<DraftTheme> drafts = drafter.draft(excerpts, QStringLiteral("Wie kommen die Leute zurecht?"),
                                                       QStringLiteral("de"));
        benchmark::DoNotOptimize(drafts);
    }
}

} // namespace

BENCHMARK(draftFourHundred)->Unit(benchmark::kMillisecond);
BENCHMARK(draftFourHundredGerman)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
