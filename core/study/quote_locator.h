#pragma once

#include "core/study/located_quote.h"
#include "core/study/normalised.h"
#include "core/study/quote_finding.h"
#include "core/study/text_range.h"
#include "core/study/transcript.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace velmora {

// Decides where a quote from a model or a researcher stands in a transcript
// (exact, in another turn, near, across turns or made up) and, where it can
// be pinned to one turn, returns the transcript's own words for it. Matching
// works on folded text (see Normalised), so case, apostrophes, spacing,
// punctuation and compatibility forms never matter.
class QuoteLocator {
public:
    QuoteLocator() = delete;

    // The folded form of one transcript, built once and asked about many
    // quotes. Immutable; it does not follow later changes of the transcript.
    class Index {
    public:
        struct FoldedTurn {
            qint64 id = 0;
            Normalised n;
            // Where each unit stands in n.text(), in characters.
            QList<TextRange> units;
            // The number of each unit; the same unit text has the same number
            // throughout the transcript.
            QList<int> ids;

            bool operator==(const FoldedTurn &) const = default;
        };

        explicit Index(const Transcript &transcript);

        const Transcript &transcript() const { return m_transcript; }
        const QList<FoldedTurn> &turns() const { return m_turns; }
        // The folded texts of all turns joined and folded once more.
        const Normalised &whole() const { return m_whole; }
        // The unit numbers of all turns, in turn order.
        const QList<int> &wholeIDs() const { return m_wholeIDs; }
        // Every distinct unit and its number, numbered from 0 by first
        // appearance.
        const QHash<QString, int> &vocabulary() const { return m_vocabulary; }

        QuoteFinding find(QStringView quote, qint64 claimedTurn) const;
        std::optional<LocatedQuote> locate(QStringView quote, qint64 claimedTurn) const;

        // The number of each unit of a folded text; a unit the transcript
        // lacks gets -(k + 1) for its position k, so it matches nothing.
        QList<int> ids(const Normalised &folded) const;

    private:
        QuoteFinding find(const Normalised &quote, const QList<int> &quoteIDs, qint64 claimedTurn) const;
        const FoldedTurn *firstTurn(qint64 id) const;

        Transcript m_transcript;
        QList<FoldedTurn> m_turns;
        Normalised m_whole;
        QList<int> m_wholeIDs;
        QHash<QString, int> m_vocabulary;
    };

    // The best-matching window of a quote's unit numbers in a target.
    struct Window {
        double ratio = 0;
        qsizetype start = 0;
        qsizetype end = 0;

        bool operator==(const Window &) const = default;
    };

    // Build a throw-away index for one quote.
    static QuoteFinding find(QStringView quote, qint64 claimedTurn, const Transcript &transcript);
    static std::optional<LocatedQuote> locate(QStringView quote, qint64 claimedTurn, const Transcript &transcript);

    // The earliest window of the target, as long as the quote (or the whole
    // target when shorter), that is most alike to the quote. Windows whose
    // bag-of-units bound cannot reach `floor` or beat the best so far are
    // skipped, so the ratio may lie below the floor; 0 when none is measured.
    static Window bestWindow(std::span<const int> quote, std::span<const int> target, double floor);

    // The stretch of folded text, in characters, from the start of unit
    // `unitPositions.start` to the end of unit `unitPositions.end - 1`.
    static std::optional<TextRange> foldedSpan(TextRange unitPositions, const QList<TextRange> &units);

    static constexpr double nearInClaimedTurn = 0.85;
    static constexpr double nearInAnyTurn = 0.7;
    static constexpr double nearAcrossTurns = 0.85;
};

} // namespace velmora
