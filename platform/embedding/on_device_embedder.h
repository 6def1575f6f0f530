#pragma once

#include "core/engines/sentence_embedder.h"

#include <QString>

namespace velmora {

// Sentence vectors made on this computer for one language: TF-IDF weights,
// over the texts of one call, of the texts' content-word stems and of the
// character n-grams of their content words, lower case (single characters
// and pairs for Chinese, Japanese and Korean, which need no stemmer), hashed into a fixed number of dimensions and
// scaled to unit length. A language without a stemmer that is not CJK gets
// no vectors.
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
