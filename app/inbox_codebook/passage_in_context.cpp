/*
 * Finds a quote inside a turn's text and shows the whole turn with the quote set off by colour.
 * set stores the turn's text, the quote and the language, and rebuild splits the text into runs
 * for the QuoteText child. A change of the shared text scale goes straight to rebuild, which works
 * from those stored strings.
 */
#include "app/inbox_codebook/passage_in_context.h"

#include "app/design/color.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/quote_text.h"
#include "core/study/text_kit.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

PassageInContext::PassageInContext(const Turn &turn, const QString &quote, const QString &language, qreal size,
                                   bool underline, QWidget *parent)
    : QWidget(parent), m_size(size), m_underline(underline), m_text(new QuoteText(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_text);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &PassageInContext::rebuild);
    set(turn, quote, language);
}

PassageInContext::Split PassageInContext::split(const QString &turnText, const QString &quote)
{
    // Composed forms on both sides, so that one character written two ways
    // still matches; a match must not cut a character in two.
    Split split{TextKit::nfc(turnText), std::nullopt};
    const QString needle = TextKit::nfc(quote);
    if (needle.isEmpty())
        return split;
    const QList<qsizetype> bounds = TextKit::characterBounds(split.text);
    const auto isBound = [&bounds](qsizetype at) { return std::binary_search(bounds.begin(), bounds.end(), at); };
    // Steps on by one position, not by the quote's length, so an overlapping later match is still
    // tried. With the quote "x" and a text of "x", a combining circumflex and "x", the match at 0
    // would end at 1, inside the first character; the one at 2 gives {2, 3}.
    for (qsizetype at = split.text.indexOf(needle, 0, Qt::CaseSensitive); at >= 0;
         at = split.text.indexOf(needle, at + 1, Qt::CaseSensitive)) {
        if (isBound(at) && isBound(at + needle.size())) {
            split.passage = TextRange{at, at + needle.size()};
            break;
        }
    }
    return split;
}

void PassageInContext::set(const Turn &turn, const QString &quote, const QString &language)
{
    // The test for runs makes the first call build even when all three strings are empty and so
    // equal the fresh members; rebuild leaves at least one run behind.
    if (turn.text == m_turnText && quote == m_quote && language == m_language && !m_text->runs().isEmpty())
        return;
    m_turnText = turn.text;
    m_quote = quote;
    m_language = language;
    rebuild();
}

void PassageInContext::rebuild()
{
    const Split parts = split(m_turnText, m_quote);
    QList<QuoteText::Run> runs;
    if (!parts.passage) {
        runs.append({parts.text, &Color::ink, false, {}});
    } else {
        const TextRange p = *parts.passage;
        // The three runs join up to the whole text; a passage at the very start or end has an
        // empty run beside it. Colours go in as functions, so QuoteText can resolve them again.
        runs.append({parts.text.left(p.start), &Color::muted, false, {}});
        runs.append({parts.text.mid(p.start, p.end - p.start), &Color::ink, false,
                     m_underline ? std::function<QColor()>(&Color::suggestedInk) : std::function<QColor()>()});
        runs.append({parts.text.mid(p.end), &Color::muted, false, {}});
    }
    // The spacing follows the size before the scale: it does not grow.
    m_text->setRuns(runs, Typeface::speech(m_size * TextSize::shared().scale(), m_language), 0.45 * m_size);
}

} // namespace velmora
