#pragma once

#include "core/study/transcript.h"
#include "core/transcripts/wording_suggestion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// Proposes the study's own spelling of a name or term wherever a run of
// words in a transcript comes close to it.
class Glossary {
public:
    Glossary() = delete;

    // Sorted by turn number, then by position.
    static QList<WordingSuggestion> suggestions(const Transcript &transcript, const QStringList &terms,
                                                double threshold);

    // 1 − edit distance / the longer length, over characters; 0 when
    // either text is empty.
    static double alike(const QString &a, const QString &b);
};

} // namespace velmora
