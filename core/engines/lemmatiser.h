#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

// The content words of a text as lemmas, for keyword matching: function
// words (articles, pronouns, prepositions, auxiliaries and the like) are
// left out, so only nouns, verbs, adjectives and adverbs remain.
class Lemmatiser {
public:
    virtual ~Lemmatiser() = default;

    // The lemmas of the text's content words in text order, repeats kept,
    // for a language code such as "en", "pt-BR" or "yue", read by its
    // primary language. Never throws.
    virtual QStringList lemmas(QStringView text, const QString &language) const = 0;
};

} // namespace velmora
