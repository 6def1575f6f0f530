#include "core/transcripts/wording_suggestion.h"

#include "core/study/hashing.h"

namespace velmora {

QString WordingSuggestion::id() const
{
    return QString::number(turn) + u':' + QString::number(at) + u':' + replacement;
}

QString WordingSuggestion::applied(const QString &text) const
{
    if (at < 0 || length < 0 || qsizetype(at) + length > text.size()
        || QStringView(text).sliced(at, length) != found)
        return text;
    QString out = text;
    return out.replace(at, length, replacement);
}

size_t qHash(const WordingSuggestion &suggestion, size_t seed)
{
    return hashing::combine(seed, suggestion.turn, suggestion.at, suggestion.length, suggestion.found,
                            suggestion.replacement);
}

} // namespace velmora
