#pragma once

// Made-up German interview transcripts for the benchmarks, in turns shaped as
// in synthetic_transcript.h: words drawn from the system's German spelling
// list (hunspell-de-de), as the list writes them, with a skewed frequency,
// between German function words and fillers. Real words, so that stemming,
// compound splitting and the dictionaries do the work they do on a study.
#include "bench/synthetic_transcript.h"

#include "platform/embedding/compound_words.h"

namespace velmora::bench {

inline const QStringList &germanFunctionWords()
{
    static const QStringList words = {
        "und", "ich", "die", "der", "das", "ist", "also", "halt", "ähm", "wir", "dann", "aber", "nicht", "mit",
        "es", "hat", "haben", "so", "ja", "den", "war", "mal", "eigentlich", "irgendwie", "auf", "für", "sozusagen",
        "noch", "schon", "man", "bei", "zu",
    };
    return words;
}

// Three thousand words of the spelling list, in its order after a shuffle.
inline const QStringList &germanContentWords()
{
    static const QStringList words = [] {
        QStringList all = CompoundWords::listedWords(QStringLiteral("/usr/share/hunspell/de_DE.dic"));
        QRandomGenerator random(13);
        QStringList out;
        while (!all.isEmpty() && out.size() < 3000)
            out.append(all.takeAt(random.bounded(all.size())));
        if (out.isEmpty())
            out.append(QStringLiteral("Wohnung"));
        return out;
    }();
    return words;
}

// A transcript of about `wordCount` words.
inline Transcript syntheticGermanTranscript(int wordCount, quint32 seed)
{
    return transcriptOfWords(wordCount, seed, QStringLiteral("de"), [](QRandomGenerator &random) {
        if (random.bounded(2) == 0)
            return germanFunctionWords()[random.bounded(int(germanFunctionWords().size()))];
        // Skewed towards the first words, as real vocabularies are.
        const int limit = 1 + random.bounded(int(germanContentWords().size()));
        return germanContentWords()[random.bounded(limit)];
    });
}

} // namespace velmora::bench
