#pragma once

#include <QSet>
#include <QString>

namespace velmora {

// Per-language lists of function words (articles, pronouns, prepositions,
// conjunctions, auxiliary and modal verbs, particles and the commonest
// adverbs of degree), standing in for the lexical classes that carry no
// content. Words are lower case.
class FunctionWords {
public:
    FunctionWords() = delete;

    // Whether the language (a primary language code such as "en") has a list.
    static bool hasList(const QString &language);
    static bool contains(const QString &language, const QString &lowerCaseWord);
    // The language's list, for many lookups; null without one.
    static const QSet<QString> *list(const QString &language);
    // Whether a word spells out a number ("forty", "dreiundvierzig"), which
    // carries no topic, like the digits.
    static bool isNumber(const QString &language, const QString &lowerCaseWord);
    // French and Italian elided forms ("l'", "dell'") that open a word.
    static bool isElision(const QString &language, const QString &lowerCasePrefix);
};

} // namespace velmora
