// Speaker detection and transcription on the interview-shaped sets of
// scripts/make-speech-fixtures, every recording on its own, the number of
// voices always left to the engine: the synthetic set (interviews, balanced
// talk, two male voices, three voices, one voice, continuous talk; named
// "interview-1" ...) and the same shapes in recordings of real people (named
// "real/interview-1" ...). Counters per recording:
//   detect:     voices found against the truth, diarization error with a
//               0.25 s collar and without, real-time factor in CPU time;
//   transcribe: speech the utterances miss, word error rate, real-time factor
//               with six decoders, and on interviews how the questions came
//               out: the interviewer's questions that end with "?", other
//               utterances that do, and whether the interviewer was chosen
//               by questions; on real recordings the word error rate
//               counts only where every line has its words (English);
//   oracle:     on the flite interviews, the word error rate when the
//               recogniser is given the true lines as utterances, which
//               leaves the errors that are the recogniser's own.
//   given:      detect told the true number of voices, to tell errors of
//               counting from errors of placing (pooled as "given:...").
// Pooled figures are printed at the end. Run by hand:
// build/bench/interview_shapes_bench [--benchmark_filter=detect]
// VELMORA_BENCH_MODELS names another speaker model folder to measure.
#include "bench/speech_fixtures.h"
#include "bench/speech_scoring.h"

#include "core/transcripts/speaker_detector.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_recognizer.h"
#include "core/transcripts/transcriber.h"
#include "core/transcripts/turn_builder.h"
#include "platform/audio/audio_decoder.h"
#include "platform/diarization/local_diarization_engine.h"
#include "platform/speech/pocketsphinx_engine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>

namespace velmora {
namespace {

QString modelFolder()
{
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_MODELS"))
        return qEnvironmentVariable("VELMORA_BENCH_MODELS");
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../resources/speaker-diarization"));
}

struct Recording {
    QString wav;
    std::vector<scoring::LabelledSpan> truth;
    QString text;
    int voices = 0;
    bool allWords = true; // every true line has its words
};

QString syntheticFolder, realFolder;
const QString realPrefix = QStringLiteral("real/");

Recording recording(const QString &name)
{
    Recording r;
    const QString folder = name.startsWith(realPrefix) ? QDir(realFolder).filePath(name.mid(realPrefix.size()))
                                                       : QDir(syntheticFolder).filePath(name);
    r.wav = folder + QStringLiteral("/dialogue.wav");
    r.truth = scoring::readTruth(folder + QStringLiteral("/truth.tsv"), &r.text);
    QFile truth(folder + QStringLiteral("/truth.tsv"));
    if (truth.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : truth.readAll().split('\n')) {
            if (!line.isEmpty() && line.split('\t').value(3).trimmed().isEmpty())
                r.allWords = false;
        }
    }
    QFile voices(folder + QStringLiteral("/voices"));
    if (voices.open(QIODevice::ReadOnly))
        r.voices = voices.readAll().trimmed().toInt();
    return r;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<scoring::LabelledSpan> labelled(const QList<SpeakerSpan> &spans)
{
    std::vector<scoring::LabelledSpan> out;
    for (const SpeakerSpan &span : spans)
        out.push_back({span.start, span.end, span.speaker});
    return out;
}

// The truth label speaking most within [start, end), or empty.
QString truthLabel(const std::vector<scoring::LabelledSpan> &truth, double start, double end)
{
    QHash<QString, double> overlap;
    for (const auto &s : truth)
        overlap[s.label] += std::max(0.0, std::min(end, s.end) - std::max(start, s.start));
    QString best;
    for (auto it = overlap.begin(); it != overlap.end(); ++it) {
        if (it.value() > 0 && (best.isEmpty() || it.value() > overlap[best]))
            best = it.key();
    }
    return best;
}

// Sums over recordings, for the pooled figures.
struct Pool {
    scoring::DiarizationErrors collar, none;
    int right = 0, recordings = 0;
    double missed = 0, speech = 0;
    double questionsMarked = 0, questions = 0, othersMarked = 0, others = 0;
    int interviewerRight = 0, interviews = 0;
};
std::map<QString, Pool> pools; // by shape, and "all"

// "interview" of "interview-2", "real/interview" of "real/interview-2".
QString shapeOf(const QString &name)
{
    return name.section(QLatin1Char('-'), 0, 0);
}

bool isInterview(const QString &name)
{
    return shapeOf(name).endsWith(QLatin1String("interview"));
}

QString allOf(const QString &name)
{
    return name.startsWith(realPrefix) ? realPrefix + QStringLiteral("all") : QStringLiteral("all");
}

// Counted: the engine decides how many voices; given: it is told the truth.
void detect(benchmark::State &state, const QString &shape, bool given)
{
    const Recording r = recording(shape);
    const LocalDiarizationEngine engine;
    const SpeakerDetector detector(engine, modelFolder());
    QList<SpeakerSpan> spans;
    double seconds = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        spans = given ? detector.detect(r.wav, r.voices) : detector.detect(r.wav);
        seconds = cpuSeconds() - before;
    }
    QSet<QString> voices;
    for (const SpeakerSpan &span : spans)
        voices.insert(span.speaker);
    const auto found = labelled(spans);
    const scoring::DiarizationErrors collar = scoring::diarizationErrors(r.truth, found, 0.25);
    const scoring::DiarizationErrors none = scoring::diarizationErrors(r.truth, found, 0);
    const QString prefix = given ? QStringLiteral("given:") : QString();
    for (const QString &key : {prefix + shapeOf(shape), prefix + allOf(shape)}) {
        Pool &p = pools[key];
        p.collar.errors += collar.errors;
        p.collar.speech += collar.speech;
        p.none.errors += none.errors;
        p.none.speech += none.speech;
        p.right += int(voices.size()) == r.voices ? 1 : 0;
        ++p.recordings;
    }
    state.counters["voices"] = double(voices.size());
    state.counters["truth_voices"] = r.voices;
    state.counters["der_collar"] = collar.rate();
    state.counters["der_none"] = none.rate();
    state.counters["rtf"] = seconds / AudioDecoder::decode(r.wav).seconds();
}

void transcribe(benchmark::State &state, const QString &shape)
{
    const Recording r = recording(shape);
    const PocketsphinxEngine engine(PocketsphinxEngine::defaultModelRoot(), 6);
    Transcription result;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double before = cpuSeconds();
        result = Transcriber(engine).transcribe(r.wav, QStringLiteral("en"));
        seconds = double(timer.nsecsElapsed()) / 1e9;
        cpu = cpuSeconds() - before;
    }
    const DecodedAudio audio = AudioDecoder::decode(r.wav);
    std::vector<scoring::LabelledSpan> utterances;
    for (const VoiceActivity::Region &u : PocketsphinxEngine::utterances(audio))
        utterances.push_back({u.first / VoiceActivity::framesPerSecond, u.end / VoiceActivity::framesPerSecond, {}});
    const double missed = scoring::missedSpeech(r.truth, utterances);
    double speech = 0;
    for (const auto &s : r.truth)
        speech += s.end - s.start;

    QString heard;
    // Segments by the truth voice speaking in them; on interviews, A asks.
    double questionsMarked = 0, questions = 0, othersMarked = 0, others = 0;
    for (const TimedSegment &segment : result.segments) {
        for (const TimedWord &word : segment.words)
            heard += word.text;
        const bool marked = segment.text.endsWith(QLatin1Char('?'));
        if (truthLabel(r.truth, segment.start, segment.end) == QLatin1String("A") && isInterview(shape)) {
            ++questions;
            questionsMarked += marked;
        } else {
            ++others;
            othersMarked += marked;
        }
    }
    for (const QString &key : {shapeOf(shape), allOf(shape)}) {
        Pool &p = pools[key];
        p.missed += missed * speech;
        p.speech += speech;
        p.questions += questions;
        p.questionsMarked += questionsMarked;
        p.others += others;
        p.othersMarked += othersMarked;
    }
    state.counters["missed"] = missed;
    if (r.allWords)
        state.counters["wer"] = scoring::wordErrorRate(scoring::normalisedWords(r.text), scoring::normalisedWords(heard));
    state.counters["rtf"] = seconds / result.audioSeconds;
    state.counters["cpu_rtf"] = cpu / result.audioSeconds;
    state.counters["others_marked"] = others > 0 ? othersMarked / others : 0;
    if (isInterview(shape)) {
        state.counters["questions_marked"] = questions > 0 ? questionsMarked / questions : 0;
        // The interviewer as turn building chooses it, on the detected voices.
        const LocalDiarizationEngine diarization;
        const QList<SpeakerSpan> spans = SpeakerDetector(diarization, modelFolder()).detect(r.wav);
        const QList<TurnOutline> turns = TurnBuilder::turns(result, spans);
        const std::optional<QString> chosen = TurnBuilder::suggestInterviewer(turns);
        QHash<QString, int> marks;
        for (const TurnOutline &turn : turns)
            marks[turn.speaker] += int(turn.text.count(QLatin1Char('?')));
        bool byQuestions = chosen.has_value();
        for (auto it = marks.begin(); it != marks.end(); ++it) {
            if (chosen && it.key() != *chosen && it.value() >= marks[*chosen])
                byQuestions = false;
        }
        double start = 0, end = 0, best = 0;
        for (const SpeakerSpan &span : spans) {
            if (chosen && span.speaker == *chosen && span.end - span.start > best) {
                best = span.end - span.start;
                start = span.start;
                end = span.end;
            }
        }
        const bool right = chosen && truthLabel(r.truth, start, end) == QLatin1String("A");
        state.counters["interviewer_right"] = right;
        for (const QString &key : {shapeOf(shape), allOf(shape)}) {
            pools[key].interviewerRight += right ? 1 : 0;
            ++pools[key].interviews;
        }
        state.counters["chosen_by_questions"] = byQuestions;
    }
}

// The recogniser on the true lines, each with the utterances' 0.2 s of context.
void oracle(benchmark::State &state, const QString &shape)
{
    const Recording r = recording(shape);
    DecodedAudio audio = AudioDecoder::decode(r.wav);
    const int frames = VoiceActivity::frameCount(audio.samples.size());
    std::vector<VoiceActivity::Region> lines;
    for (const auto &s : r.truth)
        lines.push_back({std::max(0, int(std::floor(s.start * 100)) - 20), std::min(frames, int(std::ceil(s.end * 100)) + 20)});
    const std::unique_ptr<SpeechInput> input = PocketsphinxEngine::input(std::move(audio), lines);
    const PocketsphinxEngine engine;
    QString heard;
    for (auto _ : state) {
        heard.clear();
        const std::unique_ptr<SpeechRecognizer> recognizer = engine.makeRecognizer(QStringLiteral("en-US"));
        for (int i = 0; i < input->utteranceCount(); ++i) {
            for (const SpeechResult &result : recognizer->recognise(*input, i)) {
                for (const SpeechRun &run : result.runs)
                    heard += run.text;
            }
        }
    }
    state.counters["wer"] = scoring::wordErrorRate(scoring::normalisedWords(r.text), scoring::normalisedWords(heard));
}

void printPools()
{
    std::printf("\n%-16s %6s %8s %8s %8s %10s %10s %11s\n", "shape", "count", "der25", "der0", "missed", "q_marked",
                "o_marked", "interviewer");
    for (const auto &[shape, p] : pools) {
        std::printf("%-16s %3d/%-2d %8.4f %8.4f %8.4f %10.3f %10.3f %7d/%-3d\n", qPrintable(shape), p.right, p.recordings,
                    p.collar.rate(), p.none.rate(), p.speech > 0 ? p.missed / p.speech : 0,
                    p.questions > 0 ? p.questionsMarked / p.questions : 0, p.others > 0 ? p.othersMarked / p.others : 0,
                    p.interviewerRight, p.interviews);
    }
}

void registerAll()
{
    syntheticFolder = bench::interviewSet();
    realFolder = bench::realSet();
    QStringList shapes = bench::shapesIn(syntheticFolder);
    const QStringList synthetic = shapes;
    for (const QString &shape : bench::shapesIn(realFolder))
        shapes.append(realPrefix + shape);
    for (const QString &shape : shapes) {
        benchmark::RegisterBenchmark(("detect/" + shape).toStdString().c_str(), detect, shape, false)
            ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (const QString &shape : shapes) {
        benchmark::RegisterBenchmark(("given/" + shape).toStdString().c_str(), detect, shape, true)
            ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (const QString &shape : shapes) {
        benchmark::RegisterBenchmark(("transcribe/" + shape).toStdString().c_str(), transcribe, shape)
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
    for (const QString &shape : {QStringLiteral("interview-1"), QStringLiteral("interview-2")}) {
        if (synthetic.contains(shape))
            benchmark::RegisterBenchmark(("oracle/" + shape).toStdString().c_str(), oracle, shape)
                ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
}

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    return velmora::bench::run(argc, argv, velmora::registerAll, velmora::printPools);
}
