#pragma once

#include "core/engines/suggestions.h"
#include "core/language_models/chunk_reply.h"
#include "core/language_models/proposed_code.h"
#include "core/study/codebook.h"
#include "core/study/transcript.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CodingModel;

// Reads one transcript with a coding model and proposes passages of
// participant turns worth coding, each with a short label. The transcript
// is cut into chunks that fit a token budget and coded `runs` times, one
// chunk at a time; the proposals are located in the transcript, tidied and
// merged. Keeps no state between calls and never fails: a model failure
// declines the chunk's turns.
class Suggester {
public:
    // A slice of the transcript's turns and the model's reply for it.
    struct CodedSlice {
        QList<Turn> turns;
        ChunkReply reply;
    };
    // Called with the fraction done, from the calling thread.
    using Progress = std::function<void(double)>;

    static constexpr int defaultChunkTokens = 870;
    static constexpr int defaultRuns = 2;

    explicit Suggester(std::shared_ptr<const CodingModel> model, int chunkTokens = defaultChunkTokens,
                       int runs = defaultRuns);

    const CodingModel &model() const { return *m_model; }
    int chunkTokens() const { return m_chunkTokens; }
    void setChunkTokens(int tokens) { m_chunkTokens = tokens; }
    int runs() const { return m_runs; }
    // A negative count codes nothing, as 0 does.
    void setRuns(int runs) { m_runs = runs < 0 ? 0 : runs; }

    // `codebook` only lends its first theme's name as an example label.
    Suggestions suggest(const Transcript &transcript, const std::optional<Codebook> &codebook = std::nullopt,
                        const Progress &progress = {}) const;

    static QString instructions(const QString &question, const QString &language,
                                const std::optional<Codebook> &codebook);
    // One line per turn, "[id] P: text" or "[id] I: text", joined by line feeds.
    static QString render(const QList<Turn> &turns);
    // The turns in contiguous slices whose single-turn token counts sum to
    // the budget at most; a turn over the budget stands alone.
    QList<QList<Turn>> chunks(const Transcript &transcript) const;
    // The slices coded for one chunk: one, or more when the model found the
    // chunk too long and it was halved.
    QList<CodedSlice> code(const QList<Turn> &turns, const QString &instructions) const;
    // The excerpts placed from the proposals of every run, in order.
    static Suggestions assemble(const QList<ProposedCode> &codes, const Transcript &transcript,
                                const QList<Excerpt::TurnRange> &declined, int chunks);

private:
    std::shared_ptr<const CodingModel> m_model;
    int m_chunkTokens;
    int m_runs;
};

} // namespace velmora
