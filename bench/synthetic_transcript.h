#pragma once

// Made-up interview transcripts for the benchmarks: plain English-like words
// with a skewed frequency, typographic apostrophes, a few accented words,
// punctuation and capitals, short interviewer turns and long participant
// turns.
#include "core/study/transcript.h"

#include <QRandomGenerator>
#include <QStringList>

namespace velmora::bench {

inline const QStringList &functionWords()
{
    static const QStringList words = {
        QStringLiteral("the"),   QStringLiteral("and"),      QStringLiteral("I"),        QStringLiteral("to"),
        QStringLiteral("a"),     QStringLiteral("was"),      QStringLiteral("it"),       QStringLiteral("of"),
        QStringLiteral("that"),  QStringLiteral("in"),       QStringLiteral("you"),      QStringLiteral("we"),
        QStringLiteral("they"),  QStringLiteral("but"),      QStringLiteral("so"),       QStringLiteral("just"),
        QStringLiteral("like"),  QStringLiteral("really"),   QStringLiteral("know"),     QStringLiteral("don’t"),
        QStringLiteral("didn’t"), QStringLiteral("couldn’t"), QStringLiteral("it’s"),    QStringLiteral("I’m"),
        QStringLiteral("there"), QStringLiteral("with"),     QStringLiteral("for"),      QStringLiteral("on"),
        QStringLiteral("at"),    QStringLiteral("when"),     QStringLiteral("then"),     QStringLiteral("were"),
    };
    return words;
}

// Three thousand content words made of syllables, with a few accented ones.
inline const QStringList &contentWords()
{
    static const QStringList words = [] {
        const QStringList syllables = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "po", "ve", "da", "fe", "gu",
                                       "ho", "ji", "ma", "no", "pe", "ri", "so", "tu", "wa", "ye", "zo", "bri",
                                       "cla", "dro", "fle", "gri", "pla", "sto", "tre", "qua"};
        QStringList out;
        QRandomGenerator random(11);
        while (out.size() < 3000) {
            QString word;
            const int count = 1 + random.bounded(3);
            for (int i = 0; i < count; ++i)
                word += syllables[random.bounded(int(syllables.size()))];
            if (random.bounded(40) == 0)
                word += QStringLiteral("é");
            if (!out.contains(word))
                out.append(word);
        }
        return out;
    }();
    return words;
}

inline QString randomWord(QRandomGenerator &random)
{
    if (random.bounded(2) == 0)
        return functionWords()[random.bounded(int(functionWords().size()))];
    // Skewed towards the first words, as real vocabularies are.
    const int limit = 1 + random.bounded(int(contentWords().size()));
    return contentWords()[random.bounded(limit)];
}

// A transcript of about `wordCount` words in `language`, each drawn by
// `pick` from the generator.
template <typename Pick>
Transcript transcriptOfWords(int wordCount, quint32 seed, const QString &language, Pick pick)
{
    QRandomGenerator random(seed);
    Transcript transcript;
    transcript.language = language;
    int words = 0;
    double start = 0;
    for (int id = 1; words < wordCount; ++id) {
        Turn turn;
        turn.id = id;
        turn.speaker = id % 2 ? SpeakerRole::interviewer : SpeakerRole::participant;
        turn.start = start;
        const int length = turn.speaker == SpeakerRole::interviewer ? 5 + random.bounded(25) : 20 + random.bounded(130);
        bool capital = true;
        for (int w = 0; w < length; ++w) {
            QString word = pick(random);
            if (capital)
                word[0] = word[0].toUpper();
            capital = false;
            if (w > 0)
                turn.text += u' ';
            turn.text += word;
            const int mark = random.bounded(100);
            if (w + 1 == length || mark < 6) {
                turn.text += turn.speaker == SpeakerRole::interviewer && w + 1 == length ? u'?' : u'.';
                capital = true;
            } else if (mark < 14) {
                turn.text += u',';
            }
        }
        words += length;
        start += length * 0.36;
        transcript.turns.append(turn);
    }
    return transcript;
}

// A transcript of about `wordCount` words.
inline Transcript syntheticTranscript(int wordCount, quint32 seed)
{
    return transcriptOfWords(wordCount, seed, QStringLiteral("en"), randomWord);
}

} // namespace velmora::bench
