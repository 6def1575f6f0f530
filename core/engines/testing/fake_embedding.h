#pragma once

#include "core/engines/lemmatiser.h"
#include "core/engines/sentence_embedder.h"

#include <QHash>

#include <optional>

namespace velmora::testing_support {

// Gives the vector set for a text (a zero vector of `dimension` for any
// other), or nothing when `none` is on; `result` overrides both. Counts calls.
class FakeEmbedder : public SentenceEmbedder {
public:
    std::optional<QList<Vector>> vectors(const QStringList &texts) const override;

    QHash<QString, Vector> byText;
    qsizetype dimension = 2;
    bool none = false;
    std::optional<QList<Vector>> result;
    mutable int calls = 0;
};

// The text kit's words, lower case, with a handful of English function
// words left out; no stemming.
class WordLemmatiser : public Lemmatiser {
public:
    QStringList lemmas(QStringView text, const QString &language) const override;
};

} // namespace velmora::testing_support
