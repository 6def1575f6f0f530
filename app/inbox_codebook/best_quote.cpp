#include "app/inbox_codebook/best_quote.h"

#include "core/study/text_kit.h"

namespace velmora {

QStringList BestQuote::sentences(QStringView text)
{
    QStringList found;
    for (const TextRange &range : TextKit::sentences(text)) {
        const QStringView sentence =
            TextKit::trimmedView(text.sliced(range.start, range.length()), TextKit::Spaces::spaces);
        if (!sentence.isEmpty())
            found.append(sentence.toString());
    }
    return found;
}

} // namespace velmora
