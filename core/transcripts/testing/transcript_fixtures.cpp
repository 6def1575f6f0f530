/*
 * Builds a small transcript for tests from plain texts, with a fixed question; each id is the list
 * index plus one.
 */
#include "core/transcripts/testing/transcript_fixtures.h"

namespace velmora::testing_support {

Transcript transcriptOf(const QStringList &texts, const QString &language)
{
    Transcript t;
    t.language = language;
    t.question = QStringLiteral("Q");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        Turn turn;
        turn.id = int(i + 1);
        turn.text = texts[i];
        t.turns.append(turn);
    }
    return t;
}

} // namespace velmora::testing_support
