// Asking a question of a 40-hour study (40 interviews of about 10,000 words)
// with the lemmas and sentence vectors of this computer: cutting every
// participant turn into passages, lemmatising each, one embedding call for
// the question and all passages, and the ranking; the model answers at once.
#include "bench/engine_fakes.h"
#include "bench/german_transcript.h"
#include "bench/synthetic_transcript.h"
#include "core/engines/study_asker.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/embedding/on_device_lemmatiser.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace velmora;

namespace {

const QList<StudyInterview> &study()
{
    static const QList<StudyInterview> interviews = [] {
        QList<StudyInterview> out;
        for (int i = 0; i < 40; ++i)
            out.append({QStringLiteral("P%1").arg(i + 1), bench::syntheticTranscript(10000, 1000 + i), {}});
        return out;
    }();
    return interviews;
}

StudyAsker asker()
{
    return StudyAsker(std::make_shared<bench::InstantThemeModel>(),
                      std::make_shared<OnDeviceEmbedder>(QStringLiteral("en")),
                      std::make_shared<OnDeviceLemmatiser>());
}

// The question names two words of the study's vocabulary.
QString question()
{
    return QStringLiteral("Who talks about %1 or %2?").arg(bench::contentWords()[3], bench::contentWords()[40]);
}

void askFortyHours(benchmark::State &state)
{
    const StudyAsker engine = asker();
    const QString q = question();
    const QList<StudyInterview> &interviews = study();
    for (auto _ : state) {
        const StudyAnswer answer = engine.ask(q, interviews);
        benchmark::DoNotOptimize(answer);
    }
    state.counters["passages"] = double(StudyAsker::passages(study()).size());
}

void rankFortyHours(benchmark::State &state)
{
    const StudyAsker engine = asker();
    const QList<Passage> passages = StudyAsker::passages(study());
    const QString q = question();
    for (auto _ : state) {
        const QList<StudyAsker::Scored> scored = engine.scored(q, passages, QStringLiteral("en"));
        benchmark::DoNotOptimize(scored);
    }
    state.counters["passages"] = double(passages.size());
}

const QList<StudyInterview> &germanStudy()
{
    static const QList<StudyInterview> interviews = [] {
        QList<StudyInterview> out;
        for (int i = 0; i < 40; ++i)
            out.append({QStringLiteral("P%1").arg(i + 1), bench::syntheticGermanTranscript(10000, quint32(1000 + i)), {}});
        return out;
    }();
    return interviews;
}

// The same in German, with its compounds and its dictionary into English;
// on a thread of its own each time when `firstTime`, so that every word of
// the study is worked out anew, as in a question that comes first.
void askGerman(benchmark::State &state, bool firstTime)
{
    const QList<StudyInterview> &interviews = germanStudy();
    const StudyAsker engine(std::make_shared<bench::InstantThemeModel>(),
                            std::make_shared<OnDeviceEmbedder>(QStringLiteral("de")),
                            std::make_shared<OnDeviceLemmatiser>());
    const QString q = QStringLiteral("Wer spricht über %1 oder %2?")
                          .arg(bench::germanContentWords()[3], bench::germanContentWords()[40]);
    // The word tables are read once per process; word_tables_bench times that.
    engine.scored(q, StudyAsker::passages(interviews.mid(0, 1)), QStringLiteral("de"));
    for (auto _ : state) {
        if (firstTime) {
            std::thread([&] { benchmark::DoNotOptimize(engine.ask(q, interviews)); }).join();
        } else {
            const StudyAnswer answer = engine.ask(q, interviews);
            benchmark::DoNotOptimize(answer);
        }
    }
    state.counters["passages"] = double(StudyAsker::passages(interviews).size());
}

void askFortyHoursGerman(benchmark::State &state)
{
    askGerman(state, false);
}

void askFortyHoursGermanFirstTime(benchmark::State &state)
{
    askGerman(state, true);
}

} // namespace

BENCHMARK(askFortyHours)->Unit(benchmark::kMillisecond);
BENCHMARK(rankFortyHours)->Unit(benchmark::kMillisecond);
BENCHMARK(askFortyHoursGerman)->Unit(benchmark::kMillisecond);
BENCHMARK(askFortyHoursGermanFirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
