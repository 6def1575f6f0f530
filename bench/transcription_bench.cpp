// Transcription of 30-minute two-voice interviews with six decoders: speed
// (real-time factor), peak memory and the word error rate on the known
// script. Run by hand: build/bench/transcription_bench
#include "bench/speech_fixtures.h"
#include "bench/speech_scoring.h"

#include "core/transcripts/transcriber.h"
#include "platform/speech/pocketsphinx_engine.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

void transcribe(benchmark::State &state, const QString &kind)
{
    const QString folder = bench::longRecording(kind);
    QString script;
    scoring::readTruth(folder + QStringLiteral("/truth.tsv"), &script);
    const PocketsphinxEngine engine(PocketsphinxEngine::defaultModelRoot(), int(state.range(0)));
    Transcription result;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        result = Transcriber(engine).transcribe(folder + QStringLiteral("/dialogue.wav"), QStringLiteral("en"));
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QString heard;
    qsizetype words = 0;
    for (const TimedSegment &segment : result.segments) {
        for (const TimedWord &word : segment.words)
            heard += word.text;
        words += segment.words.size();
    }
    state.counters["audio_s"] = result.audioSeconds;
    state.counters["rtf"] = seconds / result.audioSeconds;
    state.counters["wer"] = scoring::wordErrorRate(scoring::normalisedWords(script), scoring::normalisedWords(heard));
    state.counters["words"] = double(words);
    state.counters["segments"] = double(result.segments.size());
    state.counters["peak_rss_mb"] = bench::peakMegabytes();
}

// Clearly different voices first, so that the peak memory counter is theirs.
BENCHMARK_CAPTURE(transcribe, distinct_voices, QStringLiteral("long"))
    ->Arg(6)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(transcribe, alike_voices, QStringLiteral("long-alike"))
    ->Arg(6)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    return velmora::bench::run(argc, argv);
}
