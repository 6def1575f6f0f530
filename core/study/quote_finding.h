#pragma once

#include <QHashFunctions>

namespace velmora {

// The verdict on where a quote stands in a transcript.
struct QuoteFinding {
    enum class Case {
        // As whole units in the claimed turn.
        exact,
        // As whole units in another turn, the one given.
        wrongTurn,
        // The claimed turn holds a stretch at least 0.85 alike.
        near,
        // Some turn, the best one given (maybe the claimed one), holds a
        // stretch at least 0.7 alike.
        nearOtherTurn,
        // Across the boundary of two or more turns.
        spansTurns,
        // None of the above.
        invented,
    };

    Case kind = Case::invented;
    // The turn's id; meaningful for exact, wrongTurn, near and nearOtherTurn.
    qint64 turn = 0;

    static QuoteFinding exact(qint64 turn) { return {Case::exact, turn}; }
    static QuoteFinding wrongTurn(qint64 turn) { return {Case::wrongTurn, turn}; }
    static QuoteFinding near(qint64 turn) { return {Case::near, turn}; }
    static QuoteFinding nearOtherTurn(qint64 turn) { return {Case::nearOtherTurn, turn}; }
    static QuoteFinding spansTurns() { return {Case::spansTurns, 0}; }
    static QuoteFinding invented() { return {Case::invented, 0}; }

    bool hasTurn() const { return kind != Case::spansTurns && kind != Case::invented; }

    // Same case and, where the case carries one, the same turn.
    bool operator==(const QuoteFinding &other) const;
};

size_t qHash(const QuoteFinding &finding, size_t seed = 0) noexcept;

} // namespace velmora
