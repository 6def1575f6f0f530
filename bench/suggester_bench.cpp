// Suggesting over a two-hour interview of about 20,000 words, both runs,
// with a coding model that answers at once: what is measured is the
// engine's own work (counting and chunking, rendering, locating and
// tidying the proposals, merging labels), not the model's.
#include "bench/synthetic_transcript.h"
#include "core/engines/suggester.h"
#include "core/language_models/coding_model.h"

#include <benchmark/benchmark.h>

#include <QHash>

using namespace velmora;

namespace {

// Proposes, for each participant turn of a chunk, an exact copy of its
// opening words and a copy of later words with one word changed, as a
// model might; labels come from a small set with near spellings.
class InstantCoder : public CodingModel {
public:
    explicit InstantCoder(const Transcript &transcript)
    {
        QRandomGenerator random(7);
        const QStringList labels = {
            QStringLiteral("waiting for the bus"),   QStringLiteral("Waiting for the bus"),
            QStringLiteral("rainy weekends"),        QStringLiteral("rainy weekend"),
            QStringLiteral("cost of childcare"),     QStringLiteral("the cost of childcare"),
            QStringLiteral("feeling left out"),      QStringLiteral("trust in the clinic"),
            QStringLiteral("early mornings"),        QStringLiteral("Timetable"),
        };
        for (const Turn &turn : transcript.turns) {
            if (turn.speaker != SpeakerRole::participant)
                continue;
            const QStringList words = turn.text.split(u' ', Qt::SkipEmptyParts);
            QList<ProposedCode> codes;
            codes.append({labels[random.bounded(int(labels.size()))], words.mid(0, 12).join(u' '), turn.id});
            if (words.size() > 40) {
                QStringList later = words.mid(20, 16);
                later[5] = QStringLiteral("somehow");
                codes.append({labels[random.bounded(int(labels.size()))], later.join(u' '), turn.id});
            }
            m_proposals.insert(turn.id, codes);
        }
    }

    int tokenCount(const QString &text) const override { return std::max(1, int(text.size() / 4)); }

    ChunkReply code(const QString &chunk, const QString &) const override
    {
        ChunkReply reply{{}, LadderStep::structured, std::nullopt};
        qsizetype line = 0;
        while (line < chunk.size()) {
            const qsizetype close = chunk.indexOf(u']', line);
            reply.codes.append(m_proposals.value(QStringView(chunk).sliced(line + 1, close - line - 1).toLongLong()));
            const qsizetype next = chunk.indexOf(u'\n', close);
            line = next < 0 ? chunk.size() : next + 1;
        }
        return reply;
    }

private:
    QHash<qint64, QList<ProposedCode>> m_proposals;
};

void suggestTwoHours(benchmark::State &state)
{
    const Transcript transcript = bench::syntheticTranscript(20000, 3);
    const Suggester suggester(std::make_shared<InstantCoder>(transcript));
    Suggestions last;
    for (auto _ : state) {
        last = suggester.suggest(transcript);
        benchmark::DoNotOptimize(last);
    }
    state.counters["turns"] = double(transcript.turns.size());
    state.counters["chunks"] = last.chunks;
    state.counters["excerpts"] = double(last.excerpts.size());
    state.counters["dropped"] = last.droppedQuotes;
}

} // namespace

BENCHMARK(suggestTwoHours)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
