#pragma once

#include "core/study/excerpt.h"
#include "core/study/text_range.h"
#include "core/study/transcript.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// A transcript as one flat text, the turns joined by line feeds, and the
// translation between places in that text and the records that point into
// turns. An immutable value that keeps nothing of the transcript it was made
// from. Every position counts UTF-16 code units.
class TranscriptLayout {
public:
    // Where one turn's text stands in `text()`; the line feed after it sits
    // at the range's end.
    struct Span {
        qint64 turn = 0;
        TextRange range;
        bool operator==(const Span &) const = default;
    };

    // Where a passage stands, and whether its offset or its quote was found
    // (`exact`) or it fell back on its whole turn.
    struct Place {
        TextRange range;
        bool exact = false;
        bool operator==(const Place &) const = default;
    };

    struct WordBoundaries {
        QList<qsizetype> starts;
        QList<qsizetype> ends;
        bool operator==(const WordBoundaries &) const = default;
    };

    explicit TranscriptLayout(const Transcript &transcript = {});

    const QString &text() const { return m_text; }
    const QList<Span> &spans() const { return m_spans; }

    // Absent when the passage's turn is not in the layout.
    std::optional<Place> span(const Excerpt &excerpt) const;
    // The range of a turn's text; for a number that occurs twice, the last.
    std::optional<TextRange> range(qint64 turn) const;
    // The text in the range, clamped to `text()`.
    QString words(TextRange range) const;
    // The turn of the first span that holds the position, both ends
    // included, so the position of a line feed belongs to the turn before.
    std::optional<qint64> turn(qsizetype position) const;
    // The passage moved to a range of `text()`: its turn, offset, end turn
    // and quote; unchanged when the range starts in no turn.
    Excerpt place(const Excerpt &excerpt, TextRange range) const;
    // The range, clamped, without tabs, line feeds, spaces or ideographic
    // spaces at either end.
    TextRange trimmed(TextRange range) const;
    // The range with its start (or end) moved to the next word boundary
    // after it (`forward`) or before it; unchanged when there is none, when
    // the range would turn empty or inside out, or when it would hold only
    // white space.
    TextRange moving(TextRange range, bool start, bool forward) const;
    WordBoundaries wordBoundaries() const;

    bool operator==(const TranscriptLayout &) const = default;

private:
    std::optional<qsizetype> firstSpanHolding(qsizetype position) const;

    QString m_text;
    QList<Span> m_spans;
    // Turn number to its last position in m_spans.
    QHash<qint64, qsizetype> m_index;
};

} // namespace velmora
