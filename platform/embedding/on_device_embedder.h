#pragma once

#include "core/engines/sentence_embedder.h"

#include <QString>

namespace velmora {

// Sentence vectors made on this computer for one language: TF-IDF weights,
// over the texts of one call, of the texts' content-word stems (compounds
// also as their parts), of the character n-grams of their content words,
// lower case (single characters and pairs for Chinese, Japanese and Korean,
// which need no stemmer), and of the words' synonyms from the system's
// thesaurus when one is installed, and, for a language with a dictionary
// into English, of the English stems of the words' translations and their
// English synonyms; hashed into a fixed number of dimensions.
// To these comes, for English when the system's lexical database is
// installed, what the words mean in general: their senses with the senses
// around them, and their context over the database's definitions, so that
// passages on one topic meet although they share few words; for other
// languages, each stem's context over the call's texts (random indexing),
// so that words the texts use together pull together. Scaled to unit
// length. A language without a stemmer that is not CJK gets no vectors.
class OnDeviceEmbedder : public SentenceEmbedder {
public:
    explicit OnDeviceEmbedder(const QString &language);

    const QString &language() const { return m_language; }
    // Whether vectors are made for a language code.
    static bool handles(const QString &language);

    std::optional<QList<Vector>> vectors(const QStringList &texts) const override;

    // Enough room that a few hundred short passages rarely share a slot by
    // chance, while the vectors of a large study stay small.
    static constexpr int dimension = 1024;

private:
    QString m_language;
};

} // namespace velmora
