#include "core/engines/testing/fake_engine_models.h"

#include "core/study/text_kit.h"

#include <QMutexLocker>
#include <QSet>

namespace velmora::testing {

ModelReply ScriptedThemeModel::answer(const ModelRequest &request) const
{
    int call = 0;
    {
        QMutexLocker lock(&m_mutex);
        call = int(m_requests.size());
        m_requests.append(request);
    }
    if (reply)
        return reply(request, call);
    if (replies.isEmpty())
        return replyWith(std::nullopt);
    return replies[std::min<qsizetype>(call, replies.size() - 1)];
}

QList<ModelRequest> ScriptedThemeModel::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

ModelReply replyWith(std::optional<ModelAnswer> answer)
{
    const LadderStep step = answer ? LadderStep::structured : LadderStep::declined;
    return {std::move(answer), step, std::nullopt, std::nullopt};
}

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

} // namespace velmora::testing
