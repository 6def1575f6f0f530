#pragma once

#include <QList>
#include <QStringList>

#include <optional>

namespace velmora {

// Turns texts into sentence vectors for grouping and ranking passages.
class SentenceEmbedder {
public:
    using Vector = QList<double>;

    virtual ~SentenceEmbedder() = default;

    // One vector per text, in the order of the texts and all of one length;
    // absent when there is no embedding for the embedder's language. Never
    // throws.
    virtual std::optional<QList<Vector>> vectors(const QStringList &texts) const = 0;

    // Whether an embedder's answer can be used for `count` texts: present,
    // one vector per text, all of one length. Anything else counts as no
    // vectors, so that nothing reads past the end of a shorter vector.
    static bool fits(const std::optional<QList<Vector>> &vectors, qsizetype count);
};

} // namespace velmora
