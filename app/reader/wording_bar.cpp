/*
 * Turns one wording suggestion into a bar with a sentence and two buttons. message() builds the
 * sentence and ends it with reason(), the constructor hands both text and bold range to the label,
 * and the clicks run the two functions the host passed in. Those functions are called unchecked,
 * so both must hold a target.
 */
#include "app/reader/wording_bar.h"

#include "app/design/color.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/reader/formatted_label.h"
#include "app/reader/reader_tr.h"
#include "core/study/text_kit.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

namespace {

// Walks whole code points, not UTF-16 units, so a digit stored as a surrogate pair counts too.
bool holdsDecimalDigit(const QString &text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (TextKit::numericType(scalar) == TextKit::NumericType::decimal)
            return true;
    }
    return false;
}

} // namespace

QString WordingBar::reason(const WordingSuggestion &suggestion)
{
    if (holdsDecimalDigit(suggestion.found) || holdsDecimalDigit(suggestion.replacement))
        return ReaderTr::tr(", the study's way of writing numbers.");
    return ReaderTr::tr(", from your names and terms.");
}

WordingBar::Message WordingBar::message(const WordingSuggestion &suggestion)
{
    Message message;
    message.text = ReaderTr::tr("“%1” might be ").arg(suggestion.found);
    const QString replacement = QStringLiteral("“%1”").arg(suggestion.replacement);
    // Taken before the replacement is appended, so it is the replacement's start. For “ten” and
    // “10” in the untranslated text, boldFrom is 15 and boldLength 4, the quotes included.
    message.boldFrom = message.text.size();
    message.boldLength = replacement.size();
    message.text += replacement + reason(suggestion);
    return message;
}

QString WordingBar::replaceLabel(const WordingSuggestion &suggestion)
{
    // Both texts go in with one arg() call, so a “%2” inside the found text is not taken for a
    // place marker.
    return ReaderTr::tr("Replace %1 with %2").arg(suggestion.found, suggestion.replacement);
}

WordingBar::WordingBar(const WordingSuggestion &suggestion, std::function<void()> replace, std::function<void()> skip,
                       QWidget *parent)
    : NoticeBarGround(10, 8, parent)
{
    const Message shown = message(suggestion);
    m_label = new FormattedLabel(Typeface::system(12), &Color::ink2, this);
    m_label->setText(shown.text, {{shown.boldFrom, shown.boldLength}});
    row()->addWidget(m_label, 1);
    auto *skipButton = new QPushButton(ReaderTr::tr("Skip"), this);
    auto *replaceButton = new QPushButton(ReaderTr::tr("Replace"), this);
    QuietButtonStyle::apply(skipButton);
    QuietButtonStyle::apply(replaceButton);
    replaceButton->setAccessibleName(replaceLabel(suggestion));
    connect(skipButton, &QAbstractButton::clicked, this, std::move(skip));
    connect(replaceButton, &QAbstractButton::clicked, this, std::move(replace));
    row()->addWidget(skipButton);
    row()->addWidget(replaceButton);
    m_skip = skipButton;
    m_replace = replaceButton;
}

} // namespace velmora
