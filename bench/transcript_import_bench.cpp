// Importing a two-hour interview of 5,000 cues of eight words (about 40,000
// words, more than two hours of speech hold), from the file's bytes to the
// transcript: as WebVTT with a meeting tool's UUID identifiers, voice tags
// and some markup, and as SRT with "Name: text" labels. The target is under
// 20 ms for each. Then plain transcripts whose every line has a label of its
// own (20,000 and 80,000 lines), where a lookup of the labels seen so far in
// a list made the import quadratic.
#include "bench/synthetic_transcript.h"
#include "core/transcripts/transcript_import.h"
#include "core/transcripts/transcript_text.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

enum class Format { webVtt, srt };

QString clock(double seconds, QChar separator)
{
    const int millis = int(seconds * 1000);
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(millis / 3600000, 2, 10, QChar(u'0'))
        .arg(millis / 60000 % 60, 2, 10, QChar(u'0'))
        .arg(millis / 1000 % 60, 2, 10, QChar(u'0'))
        .arg(separator)
        .arg(millis % 1000, 3, 10, QChar(u'0'));
}

QByteArray cueFile(Format format, int cues)
{
    QRandomGenerator random(7);
    QString out = format == Format::webVtt ? QStringLiteral("WEBVTT\n\n") : QString();
    const QChar separator = format == Format::webVtt ? u'.' : u',';
    bool interviewer = true;
    for (int i = 0; i < cues; ++i) {
        // Turns of a few cues each, as a conversation runs.
        if (random.bounded(4) == 0)
            interviewer = !interviewer;
        const double start = i * 1.44;
        if (format == Format::webVtt)
            out += QStringLiteral("%1-5d4a-4e7b-9c2f-8a1d6e0b7c54/%2-0\n").arg(i, 8, 16, QChar(u'0')).arg(i);
        else
            out += QString::number(i + 1) + u'\n';
        out += clock(start, separator) + QStringLiteral(" --> ") + clock(start + 1.4, separator) + u'\n';
        QStringList words;
        for (int w = 0; w < 8; ++w)
            words.append(bench::randomWord(random));
        if (random.bounded(10) == 0)
            words[3] = QStringLiteral("<i>") + words[3] + QStringLiteral("</i>");
        const QString said = words.mid(0, 4).join(u' ') + u'\n' + words.mid(4).join(u' ');
        if (format == Format::webVtt)
            out += (interviewer ? QStringLiteral("<v Dr. Ana de la Cruz>") : QStringLiteral("<v.soft Tom>")) + said
                + QStringLiteral("</v>\n\n");
        else
            out += (interviewer ? QStringLiteral("Interviewer: ") : QStringLiteral("Anna: ")) + said
                + QStringLiteral("\n\n");
    }
    return out.toUtf8();
}

void importCues(benchmark::State &state, Format format)
{
    const QByteArray bytes = cueFile(format, int(state.range(0)));
    for (auto _ : state) {
        const TranscriptImport::Result result
            = TranscriptImport::parse(*TranscriptText::decode(bytes), QStringLiteral("en"), QString());
        benchmark::DoNotOptimize(result);
    }
    state.counters["cues"] = double(state.range(0));
}

void BM_ImportWebVtt(benchmark::State &state)
{
    importCues(state, Format::webVtt);
}
BENCHMARK(BM_ImportWebVtt)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ImportSrt(benchmark::State &state)
{
    importCues(state, Format::srt);
}
BENCHMARK(BM_ImportSrt)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ImportDistinctLabels(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("Speaker %1: Fine, thanks.\n").arg(i);
    for (auto _ : state) {
        const TranscriptImport::Result result = TranscriptImport::parse(text, QStringLiteral("en"), QString());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ImportDistinctLabels)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
