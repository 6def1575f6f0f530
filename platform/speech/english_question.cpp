#include "platform/speech/english_question.h"

#include <QSet>

namespace velmora {

namespace {

using Words = QSet<QString>;

const Words &whWords()
{
    static const Words words{"what", "how", "why", "who", "whom", "whose", "which", "where", "when"};
    return words;
}

const Words &auxiliaries()
{
    static const Words words{"do", "does", "did", "can", "could", "would", "will", "should", "shall", "may", "might",
                             "must", "is", "are", "was", "were", "am", "have", "has", "had", "don't", "doesn't",
                             "didn't", "can't", "couldn't", "wouldn't", "won't", "shouldn't", "isn't", "aren't",
                             "wasn't", "weren't", "haven't", "hasn't", "hadn't"};
    return words;
}

// Pronouns, possessives among them: "did your family", "is there".
const Words &pronouns()
{
    static const Words words{"i", "you", "he", "she", "it", "we", "they", "there", "that", "this", "these", "those",
                             "my", "your", "his", "her", "its", "our", "their", "anyone", "anybody", "anything",
                             "someone", "somebody", "something", "everyone", "everybody", "everything", "one"};
    return words;
}

// Heard before a question without changing it: "and how has it changed".
const Words &openers()
{
    static const Words words{"and", "so", "but", "well", "okay", "now", "then", "oh"};
    return words;
}

const Words &negativeAuxiliaries()
{
    static const Words words{"don't", "doesn't", "didn't", "can't", "couldn't", "wouldn't", "won't", "shouldn't",
                             "isn't", "aren't", "wasn't", "weren't", "haven't", "hasn't", "hadn't"};
    return words;
}

bool opensAsQuestion(const QStringList &w, qsizetype at)
{
    const qsizetype left = w.size() - at;
    if (left <= 0)
        return false;
    const QString &first = w[at];
    if (whWords().contains(first)) {
        if (left == 1)
            return first != QLatin1String("when") && first != QLatin1String("where");
        const QString &second = w[at + 1];
        if (auxiliaries().contains(second))
            return true;
        // "what I liked", "when we moved": a clause, not a question. "when"
        // and "where" open statements too often to count without a verb.
        if (first == QLatin1String("when") || first == QLatin1String("where"))
            return false;
        return !pronouns().contains(second);
    }
    return left >= 2 && auxiliaries().contains(first) && pronouns().contains(w[at + 1]);
}

bool endsOnTag(const QStringList &w)
{
    if (w.size() >= 2 && w.back() == QLatin1String("right"))
        return true;
    // "isn't it", "don't you", "wasn't there": a negative auxiliary and a
    // pronoun, after something said.
    return w.size() >= 4 && negativeAuxiliaries().contains(w[w.size() - 2]) && pronouns().contains(w.back());
}

} // namespace

bool EnglishQuestion::reads(const QStringList &words)
{
    if (words.isEmpty())
        return false;
    qsizetype at = 0;
    while (at + 1 < words.size() && openers().contains(words[at]))
        ++at;
    return opensAsQuestion(words, at) || endsOnTag(words);
}

} // namespace velmora
