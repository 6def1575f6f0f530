#pragma once

#include <QStringList>

namespace velmora {

// Whether a recognised English utterance, as lowercase words without
// punctuation, reads as a question: it opens with a wh-word ("what did",
// "how long", "why"), or with an auxiliary or modal before a pronoun ("do
// you", "can you", "is it", "would you"), or it ends on a tag ("right",
// "isn't it", "don't you"). The recogniser writes no punctuation, and the
// interviewer is the voice that asks; this restores the question marks.
class EnglishQuestion {
public:
    EnglishQuestion() = delete;

    static bool reads(const QStringList &words);
};

} // namespace velmora
