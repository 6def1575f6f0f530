#pragma once

#include <QString>

namespace velmora {

// One proposed change of wording in a turn. Positions count UTF-16 code
// units of the turn's text.
struct WordingSuggestion {
    qint64 turn = 0;
    int at = 0;
    int length = 0;
    // The text as the turn has it.
    QString found;
    QString replacement;

    // "turn:at:replacement".
    QString id() const;

    // The turn's text with the found text replaced; the text unchanged when
    // it no longer reads `found` at `at`.
    QString applied(const QString &text) const;

    bool operator==(const WordingSuggestion &) const = default;
};

size_t qHash(const WordingSuggestion &suggestion, size_t seed = 0);

} // namespace velmora
