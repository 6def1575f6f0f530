// Speaker detection on 30-minute two-voice interviews: speed (real-time
// factor, decoding included) and the diarization error rate against the
// known speaker spans, with a 0.25 s collar and without. Run by hand:
// build/bench/speaker_detection_bench
#include "bench/speech_fixtures.h"
#include "bench/speech_scoring.h"

#include "core/transcripts/speaker_detector.h"
#include "platform/audio/audio_decoder.h"
#include "platform/diarization/local_diarization_engine.h"

#include <QElapsedTimer>
#include <QSet>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

QString modelFolder()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../resources/speaker-diarization"));
}

// range(0): the exact number of voices, or 0 to let the engine count.
void detect(benchmark::State &state, const QString &kind)
{
    const QString folder = bench::longRecording(kind);
    const std::vector<scoring::LabelledSpan> truth = scoring::readTruth(folder + QStringLiteral("/truth.tsv"));
    const LocalDiarizationEngine engine;
    const SpeakerDetector detector(engine, modelFolder());
    const std::optional<int> speakers = state.range(0) > 0 ? std::optional<int>(int(state.range(0))) : std::nullopt;
    QList<SpeakerSpan> spans;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        spans = detector.detect(folder + QStringLiteral("/dialogue.wav"), speakers);
        seconds = timer.nsecsElapsed() / 1e9;
    }
    std::vector<scoring::LabelledSpan> found;
    QSet<QString> voices;
    for (const SpeakerSpan &span : spans) {
        found.push_back({span.start, span.end, span.speaker});
        voices.insert(span.speaker);
    }
    const double audio = AudioDecoder::decode(folder + QStringLiteral("/dialogue.wav")).seconds();
    state.counters["rtf"] = seconds / audio;
    state.counters["der_collar"] = scoring::diarizationErrorRate(truth, found, 0.25);
    state.counters["der_none"] = scoring::diarizationErrorRate(truth, found, 0);
    state.counters["voices"] = double(voices.size());
    state.counters["spans"] = double(spans.size());
    state.counters["peak_rss_mb"] = bench::peakMegabytes();
}

BENCHMARK_CAPTURE(detect, distinct_voices, QStringLiteral("long"))
    ->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(detect, alike_voices, QStringLiteral("long-alike"))
    ->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    return velmora::bench::run(argc, argv);
}
