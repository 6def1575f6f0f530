#include "core/engines/testing/fake_embedding.h"

#include "core/study/text_kit.h"

#include <QSet>

namespace velmora::testing_support {

std::optional<QList<SentenceEmbedder::Vector>> FakeEmbedder::vectors(const QStringList &texts) const
{
    ++calls;
    if (result)
        return result;
    if (none)
        return std::nullopt;
    QList<Vector> out;
    for (const QString &text : texts)
        out.append(byText.value(text, Vector(dimension, 0.0)));
    return out;
}

QStringList WordLemmatiser::lemmas(QStringView text, const QString &) const
{
    static const QSet<QString> functionWords = {"a", "an", "the", "and", "or", "of", "to", "in", "on", "i",
                                                 "we", "my", "our", "it", "is", "was", "are", "what", "who",
                                                 "how", "about", "do", "does", "say", "says"};
    QStringList out;
    for (const TextRange &range : TextKit::words(text)) {
        const QString word = TextKit::toLower(text.sliced(range.start, range.length()));
        if (!functionWords.contains(word))
            out.append(word);
    }
    return out;
}

} // namespace velmora::testing_support
