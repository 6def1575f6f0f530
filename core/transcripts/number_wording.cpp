/*
 * Scans each turn for numbers written against the chosen style and proposes replacements with
 * their position and length in the turn's text. For words, it looks at single words made of
 * digits; for digits, it tries runs of words against the language's number format, longest first.
 * The transcript is not changed. Both directions skip numbers below 10.
 */
#include "core/transcripts/number_wording.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "core/transcripts/spelled_number_format.h"

#include <unicode/utf16.h>

#include <cmath>

namespace velmora {

// In "3:45" the "3" is caught by the colon after it and the "45" by the colon before it. A "."
// after the range does not count, so a number that ends a sentence still qualifies.
bool NumberWording::looksLikeTime(const QString &text, TextRange range)
{
    const TextRange r = TextKit::clamped(text, range);
    if (r.start > 0 && (text[r.start - 1] == u':' || text[r.start - 1] == u'.'))
        return true;
    return r.end < text.size() && (text[r.end] == u':' || text[r.end] == u'%');
}

// An optional sign and ASCII digits only, as a whole.
static std::optional<qint64> decimalInteger(QStringView text)
{
    qsizetype at = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        at = 1;
    // A lone sign or an empty text is no number.
    if (at == text.size())
        return std::nullopt;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // The digits may still exceed 64 bits; ok is then false and the result is empty.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

static bool holdsDecimalDigit(QStringView text)
{
    // Walks whole code points, since some decimal digits lie outside the 16-bit range and take two
    // UTF-16 units.
    const char16_t *units = text.utf16();
    for (qsizetype at = 0; at < text.size();) {
        UChar32 scalar;
        U16_NEXT(units, at, text.size(), scalar);
        if (TextKit::numericType(static_cast<char32_t>(scalar)) == TextKit::NumericType::decimal)
            return true;
    }
    return false;
}

static bool isCJKLanguage(const QString &language)
{
    return language.startsWith(u"ja") || language.startsWith(u"ko") || language.startsWith(u"zh");
}

QList<WordingSuggestion> NumberWording::suggestions(const Transcript &transcript, NumberStyle style)
{
    // The script is judged from the first three turns, so a CJK transcript is recognised even when
    // its language code says otherwise.
    QString opening;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, transcript.turns.size()); ++i)
        opening += transcript.turns[i].text;
    if (Normalised(opening).isCJK() || isCJKLanguage(transcript.language))
        return {};

    const SpelledNumberFormat format(transcript.language);
    QList<WordingSuggestion> out;
    for (const Turn &turn : transcript.turns) {
        const QString &text = turn.text;
        const QList<TextRange> words = TextKit::words(text);
        if (style == NumberStyle::words) {
            for (const TextRange &word : words) {
                const QStringView written = QStringView(text).sliced(word.start, word.length());
                const std::optional<qint64> number = decimalInteger(written);
                if (!number || *number < 10 || *number > 999 || looksLikeTime(text, word))
                    continue;
                if (const std::optional<QString> spelled = format.spellOut(*number))
                    out.append({turn.id, int(word.start), int(word.length()), written.toString(), *spelled});
            }
            continue;
        }
        qsizetype cursor = 0;
        while (cursor < words.size()) {
            bool found = false;
            // Longest run first, up to five words, so that a long number is proposed whole and not
            // as its shorter parts.
            for (qsizetype run = std::min<qsizetype>(5, words.size() - cursor); run >= 1; --run) {
                const TextRange range{words[cursor].start, words[cursor + run - 1].end};
                const QStringView phrase = QStringView(text).sliced(range.start, range.length());
                // A run that contains digits is already partly in figures and is left alone.
                if (decimalInteger(phrase) || holdsDecimalDigit(phrase))
                    continue;
                // "Twenty five" is passed on as "twenty-five"; when that reads as 25, the proposal
                // is "25" for both words.
                const QString spelled = TextKit::splitAtWhiteSpace(TextKit::toLower(phrase)).join(u'-');
                const std::optional<double> value = format.read(spelled);
                // The fraction is dropped before the comparison, so 9.5 counts as 9 and is
                // skipped, while 10.5 would be proposed as "10".
                if (!value || std::trunc(*value) < 10)
                    continue;
                out.append({turn.id, int(range.start), int(range.length()), phrase.toString(),
                            QString::number(std::trunc(*value), 'f', 0)});
                // Continuing after the whole run keeps proposals from overlapping.
                cursor += run;
                found = true;
                break;
            }
            if (!found)
                ++cursor;
        }
    }
    return out;
}

} // namespace velmora
