#pragma once

#include "core/study/folded_text.h"
#include "core/study/text_range.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

// The one home of the Unicode rules the program relies on, all from ICU:
// characters (extended grapheme clusters), words, normalisation, case
// mapping, character properties, white space, case-, accent- and
// width-insensitive folding, and strict UTF-8. Nothing else in the program
// re-implements these rules; `QChar` predicates are not the same properties.
//
// Positions are UTF-16 code units of the text given, unless a name says
// "character", which always means an extended grapheme cluster. Every
// function is pure and may be called from any thread; none depends on a
// locale.
class TextKit {
public:
    TextKit() = delete;

    // --- Characters --------------------------------------------------------

    // Where each character starts, in UTF-16 code units, then the text's
    // length: n + 1 entries for n characters ({0} for the empty text).
    static QList<qsizetype> characterBounds(QStringView text);
    static qsizetype characterCount(QStringView text);
    static QStringList characters(QStringView text);

    // With the bounds of one text: the character that holds a UTF-16
    // position (the count of characters at or after the end; clamped at 0),
    // and the UTF-16 position where a character starts (clamped to 0..count,
    // the count giving the text's length).
    static qsizetype characterAt(const QList<qsizetype> &bounds, qsizetype utf16);
    static qsizetype utf16Of(const QList<qsizetype> &bounds, qsizetype character);

    // One-off conversions; compute `characterBounds` once for many.
    static qsizetype utf16ToCharacter(QStringView text, qsizetype utf16);
    static qsizetype characterToUtf16(QStringView text, qsizetype character);
    // A UTF-16 range becomes the characters it touches (a range that ends
    // inside a character takes the whole character); a character range
    // becomes its code units.
    static TextRange utf16ToCharacters(QStringView text, TextRange utf16);
    static TextRange charactersToUtf16(QStringView text, TextRange characters);

    // --- Words -------------------------------------------------------------

    // The words of a text in order, as UTF-16 ranges: the pieces between word
    // boundaries that hold letters, numbers, kana or ideographs, leaving out
    // white space and punctuation. "don't", "don’t" and "3.5" are one word.
    static QList<TextRange> words(QStringView text);
    // The sentences of a text in order, as UTF-16 ranges that together cover
    // the whole text; each keeps the spaces and line breaks that follow it.
    static QList<TextRange> sentences(QStringView text);

    // --- Normalisation and case (full mappings, no locale) ------------------

    static QString nfc(QStringView text);
    static QString nfkc(QStringView text);
    static QString toLower(QStringView text);
    static QString toUpper(QStringView text);
    static QString foldCase(QStringView text);

    // --- Properties of one Unicode scalar ----------------------------------

    enum class NumericType { none, decimal, digit, numeric };

    static bool isAlphabetic(char32_t scalar);
    static NumericType numericType(char32_t scalar);
    static bool hasNumericType(char32_t scalar) { return numericType(scalar) != NumericType::none; }
    // The White_Space property.
    static bool isWhiteSpace(char32_t scalar);
    // Part of a word, for telling whole words apart: alphabetic characters,
    // marks, decimal digits, connector punctuation and the zero-width joiners.
    static bool isWordCharacter(char32_t scalar);
    // Of a script written without spaces between words (Han, Hiragana,
    // Katakana, Thai, Lao, Khmer, Myanmar, Tibetan), where a word cannot be
    // told from its neighbours by a boundary.
    static bool isWrittenWithoutSpaces(char32_t scalar);
    // The Uppercase property.
    static bool isUppercase(char32_t scalar);
    // The Cased property: letters that have a case (upper, lower or title).
    // Letters of scripts without case (CJK, Arabic, Devanagari) are not.
    static bool isCased(char32_t scalar);
    // The first scalar of a text, or 0 for the empty text.
    static char32_t firstScalar(QStringView text);

    // --- White-space sets for trimming ---------------------------------------

    // `spaces`: general category Zs and the tab. `spacesAndNewlines`: those,
    // the line breaks U+000A to U+000D and U+0085, and the line and paragraph
    // separators (general categories Zl and Zp).
    enum class Spaces { spaces, spacesAndNewlines };

    static bool isIn(Spaces set, char32_t scalar);
    // The text without the scalars of the set at either end.
    static QString trimmed(QStringView text, Spaces set);
    // The same as a view into `text`, for reading without copying.
    static QStringView trimmedView(QStringView text, Spaces set);

    // --- Insensitive folding ---------------------------------------------------

    // Folds away letter case, accents and width, each character on its own:
    // full-width and half-width forms become their ordinary forms, case is
    // folded with the full mapping, nonspacing diacritical marks (general
    // category Mn with the Diacritic property) are dropped after canonical
    // decomposition, and what is left is composed again. "Ｃafé" and "CAFE"
    // fold alike; "ß" folds to "ss"; "ﬁ" to "fi".
    static FoldedText fold(QStringView text);
    // Just the folded text, for keys that only need comparing.
    static QString folded(QStringView text);
    // The first stretch of `text`, in UTF-16, that equals `needle` once both
    // are folded, starting and ending on whole characters; absent for an
    // empty needle or none found.
    static std::optional<TextRange> findInsensitive(QStringView text, QStringView needle);

    // --- UTF-16 ranges and white-space pieces -------------------------------

    // The range cut to the text (a start beyond the end stops at the end, an
    // end before the start stops at the start) and widened so that neither
    // end falls between the two halves of a surrogate pair.
    static TextRange clamped(QStringView text, TextRange range);
    // The pieces of a text between runs of white space (the White_Space
    // property, line breaks included), empty pieces left out.
    static QStringList splitAtWhiteSpace(QStringView text);
    // Those pieces joined with single spaces.
    static QString simplified(QStringView text);

    // --- UTF-8 -------------------------------------------------------------

    // The text of well-formed UTF-8 (no overlong forms, surrogates or values
    // past U+10FFFF), or absent. A byte order mark is kept as U+FEFF.
    static std::optional<QString> decodeUtf8(QByteArrayView bytes);

    // --- Locale data ---------------------------------------------------------

    // The English name of a language code ("de" is "German"), or nothing
    // when none is known.
    static QString languageName(const QString &code);
};

} // namespace velmora
