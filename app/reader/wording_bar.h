#pragma once

#include "app/reader/notice_bar_ground.h"
#include "core/transcripts/wording_suggestion.h"

#include <functional>

class QAbstractButton;

namespace velmora {

class FormattedLabel;

// One proposed change of the transcript's wording, with Skip and Replace.
// The texts are the suggestion's own, shown as typed.
class WordingBar : public NoticeBarGround {
    Q_OBJECT

public:
    // The sentence and where its replacement, shown semibold, lies in it.
    struct Message {
        QString text;
        qsizetype boldFrom = 0;
        qsizetype boldLength = 0;
        bool operator==(const Message &) const = default;
    };

    WordingBar(const WordingSuggestion &suggestion, std::function<void()> replace, std::function<void()> skip,
               QWidget *parent = nullptr);

    // Why it is offered, told from its two texts alone: a decimal digit in
    // either is about numbers, anything else about names and terms.
    static QString reason(const WordingSuggestion &suggestion);
    // “found” might be “replacement”, and the reason.
    static Message message(const WordingSuggestion &suggestion);
    // What Replace says to assistive technology.
    static QString replaceLabel(const WordingSuggestion &suggestion);

    FormattedLabel *label() const { return m_label; }
    QAbstractButton *skipButton() const { return m_skip; }
    QAbstractButton *replaceButton() const { return m_replace; }

private:
    FormattedLabel *m_label;
    QAbstractButton *m_skip;
    QAbstractButton *m_replace;
};

} // namespace velmora
