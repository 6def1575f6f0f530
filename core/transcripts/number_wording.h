#pragma once

#include "core/study/number_style.h"
#include "core/study/text_range.h"
#include "core/study/transcript.h"
#include "core/transcripts/wording_suggestion.h"

#include <QList>
#include <QString>

namespace velmora {

// Proposes numbers in the study's style: numbers from 10 to 999 spelled out
// in words, or spelled-out numbers of 10 and more written in digits, in the
// transcript's language.
class NumberWording {
public:
    NumberWording() = delete;

    // In the order of the turns and, within a turn, of their position. None
    // for Chinese, Japanese or Korean transcripts.
    static QList<WordingSuggestion> suggestions(const Transcript &transcript, NumberStyle style);

    // Whether a number stands in a time, a decimal or a percentage: a ":"
    // or "." just before it, or a ":" or "%" just after it.
    static bool looksLikeTime(const QString &text, TextRange range);
};

} // namespace velmora
