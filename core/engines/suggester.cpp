#include "core/engines/suggester.h"

#include "core/engines/labels.h"
#include "core/language_models/coding_error.h"
#include "core/language_models/coding_model.h"
#include "core/study/quote_locator.h"

#include <QHash>

#include <algorithm>

namespace velmora {

Suggester::Suggester(std::shared_ptr<const CodingModel> model, int chunkTokens, int runs)
    : m_model(std::move(model)), m_chunkTokens(chunkTokens), m_runs(0)
{
    Q_ASSERT(m_model);
    setRuns(runs);
}

QString Suggester::instructions(const QString &question, const QString &language,
                                const std::optional<Codebook> &codebook)
{
    QString text = QStringLiteral("You help a user researcher code an interview transcript. The study asks: ") + question
        + QStringLiteral("\nTurns are numbered in square brackets. I is the interviewer, P is the participant."
                         "\nFind passages where the participant describes a need, problem, behaviour, feeling or "
                         "opinion that matters to the study."
                         "\nGive each one a short code label and copy the participant's words exactly. Skip small "
                         "talk and the interviewer's questions."
                         "\nWrite code labels in the same language as the transcript.");
    if (const std::optional<QString> line = Labels::languageInstruction(language, question, codebook))
        text += QLatin1Char('\n') + *line;
    return text;
}

QString Suggester::render(const QList<Turn> &turns)
{
    QString text;
    for (const Turn &turn : turns) {
        if (&turn != &turns.first())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + QString::number(turn.id) + QStringLiteral("] ")
            + (turn.speaker == SpeakerRole::participant ? QLatin1Char('P') : QLatin1Char('I')) + QStringLiteral(": ")
            + turn.text;
    }
    return text;
}

QList<QList<Turn>> Suggester::chunks(const Transcript &transcript) const
{
    const QList<Turn> &turns = transcript.turns;
    QList<QList<Turn>> result;
    qint64 sum = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < turns.size(); ++i) {
        const qint64 tokens = m_model->tokenCount(render({turns[i]}));
        if (m_chunkTokens < sum + tokens && start < i) {
            result.append(turns.sliced(start, i - start));
            start = i;
            sum = 0;
        }
        sum += tokens;
    }
    if (start < turns.size())
        result.append(turns.sliced(start));
    return result;
}

static ChunkReply declinedReply(const QString &description)
{
    return ChunkReply{{}, LadderStep::declined, description};
}

QList<Suggester::CodedSlice> Suggester::code(const QList<Turn> &turns, const QString &instructions) const
{
    try {
        return {CodedSlice{turns, m_model->code(render(turns), instructions)}};
    } catch (const CodingError &error) {
        if (turns.size() < 2)
            return {CodedSlice{turns, declinedReply(QString::fromUtf8(error.what()))}};
        const qsizetype half = turns.size() / 2;
        QList<CodedSlice> slices = code(turns.first(half), instructions);
        slices.append(code(turns.sliced(half), instructions));
        return slices;
    } catch (const std::exception &error) {
        return {CodedSlice{turns, declinedReply(QString::fromUtf8(error.what()))}};
    } catch (...) {
        return {CodedSlice{turns, declinedReply(QStringLiteral("unknown failure"))}};
    }
}

Suggestions Suggester::suggest(const Transcript &transcript, const std::optional<Codebook> &codebook,
                               const Progress &progress) const
{
    const QString text = instructions(transcript.question, transcript.language, codebook);
    const QList<QList<Turn>> cut = chunks(transcript);
    const qint64 total = qint64(std::max(m_runs, 0)) * cut.size();
    qint64 done = 0;

    QList<ProposedCode> proposals;
    QList<Excerpt::TurnRange> declined;
    for (int run = 0; run < m_runs; ++run) {
        for (const QList<Turn> &chunk : cut) {
            const QList<CodedSlice> slices = code(chunk, text);
            ++done;
            if (progress)
                progress(double(done) / double(std::max<qint64>(total, 1)));
            for (const CodedSlice &slice : slices) {
                proposals.append(slice.reply.codes);
                if (slice.reply.step == LadderStep::declined && !slice.turns.isEmpty()) {
                    const Excerpt::TurnRange range{slice.turns.first().id, slice.turns.last().id};
                    if (!declined.contains(range))
                        declined.append(range);
                }
            }
        }
    }
    std::stable_sort(declined.begin(), declined.end(),
                     [](const Excerpt::TurnRange &a, const Excerpt::TurnRange &b) { return a.first < b.first; });
    return assemble(proposals, transcript, declined, int(cut.size()));
}

namespace {

// An accepted proposal: its turn, tidied label, the transcript's words and
// their place in the turn's text, in characters.
struct PlacedPassage {
    qint64 turn = 0;
    QString label;
    QString words;
    TextRange span;
};

// Whether two passages of one turn cover more than half the shorter one.
bool overlapsMostly(TextRange a, TextRange b)
{
    const qsizetype overlap = std::max<qsizetype>(0, std::min(a.end, b.end) - std::max(a.start, b.start));
    const qsizetype shorter = std::min(a.length(), b.length());
    return double(shorter) / 2 < double(overlap);
}

} // namespace

Suggestions Suggester::assemble(const QList<ProposedCode> &codes, const Transcript &transcript,
                                const QList<Excerpt::TurnRange> &declined, int chunks)
{
    Suggestions result;
    result.declinedTurns = declined;
    result.chunks = chunks;

    const QuoteLocator::Index index(transcript);
    const bool transcriptIsCJK = std::any_of(index.turns().begin(), index.turns().end(),
                                             [](const QuoteLocator::Index::FoldedTurn &turn) { return turn.n.isCJK(); });
    QHash<qint64, const Turn *> turnsByID;
    for (const Turn &turn : transcript.turns)
        if (!turnsByID.contains(turn.id))
            turnsByID.insert(turn.id, &turn);
    QList<PlacedPassage> accepted;
    // The accepted passages of each turn, by their place in `accepted`.
    QHash<qint64, QList<qsizetype>> acceptedInTurn;

    for (const ProposedCode &proposal : codes) {
        const std::optional<LocatedQuote> located = index.locate(proposal.quote, proposal.turn);
        const Turn *turn = located ? turnsByID.value(located->turn) : nullptr;
        if (!turn) {
            ++result.droppedQuotes;
            continue;
        }
        if (turn->speaker == SpeakerRole::interviewer)
            continue;
        QString label = Labels::tidy(proposal.code);
        if (Labels::isWrongScript(label, transcriptIsCJK)) {
            ++result.wrongScriptLabels;
            label.clear();
        }
        QList<qsizetype> &inTurn = acceptedInTurn[turn->id];
        const bool overlapping = std::any_of(inTurn.begin(), inTurn.end(), [&](qsizetype i) {
            return overlapsMostly(accepted[i].span, located->range);
        });
        if (overlapping)
            continue;
        inTurn.append(accepted.size());
        accepted.append(PlacedPassage{turn->id, label, located->words, located->range});
    }

    QStringList labels;
    for (const PlacedPassage &passage : accepted) {
        if (!passage.label.isEmpty())
            labels.append(passage.label);
    }
    const QHash<QString, QString> representatives = Labels::mergeNearDuplicates(labels);

    result.excerpts.reserve(accepted.size());
    for (const PlacedPassage &passage : accepted) {
        Excerpt excerpt;
        excerpt.id = QUuid::createUuid();
        excerpt.turn = passage.turn;
        if (!passage.label.isEmpty() && !Labels::isVague(passage.label))
            excerpt.code = representatives.value(passage.label, passage.label);
        excerpt.quote = passage.words;
        excerpt.state = ExcerptState::suggested;
        excerpt.confirmed = false;
        result.excerpts.append(excerpt);
    }
    return result;
}

} // namespace velmora
