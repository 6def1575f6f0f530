#include "core/study/text_kit.h"

#include <QHash>
#include <QtGlobal>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace velmora {

static const UChar *icu(QStringView text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

static int32_t icuLength(QStringView text)
{
    Q_ASSERT(text.size() <= std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(text.size());
}

// Runs an ICU string function that writes into a buffer, growing the buffer
// once when ICU asks for more.
template <typename Call> static QString icuString(QStringView source, Call call)
{
    if (source.isEmpty())
        return {};
    QString out(source.size() + 4, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = call(reinterpret_cast<UChar *>(out.data()), icuLength(out), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        error = U_ZERO_ERROR;
        length = call(reinterpret_cast<UChar *>(out.data()), icuLength(out), &error);
    }
    if (U_FAILURE(error))
        qFatal("ICU string operation failed: %s", u_errorName(error));
    out.resize(length);
    return out;
}

static const UNormalizer2 *normalizer(bool compatibility, bool compose)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2 *n = compatibility ? unorm2_getNFKCInstance(&error)
        : compose                         ? unorm2_getNFCInstance(&error)
                                          : unorm2_getNFDInstance(&error);
    if (U_FAILURE(error))
        qFatal("ICU normalisation data is missing: %s", u_errorName(error));
    return n;
}

static QString normalize(QStringView text, const UNormalizer2 *n)
{
    return icuString(text, [&](UChar *dest, int32_t capacity, UErrorCode *error) {
        return unorm2_normalize(n, icu(text), icuLength(text), dest, capacity, error);
    });
}

// Break iterators are costly to open and not shareable between threads, so
// each thread keeps one of each kind and points it at the text in hand.
struct BreakIteratorCloser {
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

static UBreakIterator *breakIterator(UBreakIteratorType type, QStringView text)
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> characters, words, sentences;
    auto &slot = type == UBRK_CHARACTER ? characters : type == UBRK_WORD ? words : sentences;
    UErrorCode error = U_ZERO_ERROR;
    if (!slot) {
        slot.reset(ubrk_open(type, "", nullptr, 0, &error));
        if (U_FAILURE(error))
            qFatal("ICU break data is missing: %s", u_errorName(error));
    }
    ubrk_setText(slot.get(), icu(text), icuLength(text), &error);
    if (U_FAILURE(error))
        qFatal("ICU break iterator refused a text: %s", u_errorName(error));
    return slot.get();
}

// A code unit that forms a character on its own with any neighbour but a
// line feed after a carriage return: in a text made only of these, every
// unit but such a line feed starts a character. Most transcripts are.
static bool isLoneUnit(char16_t unit)
{
    if (unit < 0x80)
        return true;
    if (QChar::isSurrogate(unit))
        return false;
    const int kind = u_getIntPropertyValue(unit, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_OTHER || kind == U_GCB_CONTROL;
}

QList<qsizetype> TextKit::characterBounds(QStringView text)
{
    QList<qsizetype> bounds;
    bounds.reserve(text.size() + 1);
    const char16_t *units = text.utf16();
    if (std::all_of(units, units + text.size(), isLoneUnit)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i > 0 && units[i] == u'\n' && units[i - 1] == u'\r')
                continue;
            bounds.append(i);
        }
        bounds.append(text.size());
        return bounds;
    }
    UBreakIterator *iterator = breakIterator(UBRK_CHARACTER, text);
    for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
        bounds.append(at);
    return bounds;
}

qsizetype TextKit::characterCount(QStringView text)
{
    return characterBounds(text).size() - 1;
}

QStringList TextKit::characters(QStringView text)
{
    const QList<qsizetype> bounds = characterBounds(text);
    QStringList out;
    out.reserve(bounds.size() - 1);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        out.append(text.sliced(bounds[i], bounds[i + 1] - bounds[i]).toString());
    return out;
}

qsizetype TextKit::characterAt(const QList<qsizetype> &bounds, qsizetype utf16)
{
    if (utf16 <= 0)
        return 0;
    if (utf16 >= bounds.last())
        return bounds.size() - 1;
    return std::upper_bound(bounds.cbegin(), bounds.cend(), utf16) - bounds.cbegin() - 1;
}

qsizetype TextKit::utf16Of(const QList<qsizetype> &bounds, qsizetype character)
{
    return bounds[std::clamp<qsizetype>(character, 0, bounds.size() - 1)];
}

qsizetype TextKit::utf16ToCharacter(QStringView text, qsizetype utf16)
{
    return characterAt(characterBounds(text), utf16);
}

qsizetype TextKit::characterToUtf16(QStringView text, qsizetype character)
{
    return utf16Of(characterBounds(text), character);
}

TextRange TextKit::utf16ToCharacters(QStringView text, TextRange utf16)
{
    const QList<qsizetype> bounds = characterBounds(text);
    const qsizetype start = characterAt(bounds, utf16.start);
    qsizetype end = characterAt(bounds, utf16.end);
    if (end < bounds.size() - 1 && bounds[end] < utf16.end)
        ++end;
    return {start, std::max(start, end)};
}

TextRange TextKit::charactersToUtf16(QStringView text, TextRange characters)
{
    const QList<qsizetype> bounds = characterBounds(text);
    return {utf16Of(bounds, characters.start), utf16Of(bounds, characters.end)};
}

// The pieces between the iterator's boundaries, in order; for words only
// those whose rule status says they are words at all (spaces and
// punctuation have a status below the limit).
static QList<TextRange> pieces(UBreakIteratorType type, QStringView text)
{
    QList<TextRange> out;
    if (text.isEmpty())
        return out;
    UBreakIterator *iterator = breakIterator(type, text);
    int32_t start = ubrk_first(iterator);
    for (int32_t end = ubrk_next(iterator); end != UBRK_DONE; start = end, end = ubrk_next(iterator)) {
        if (type != UBRK_WORD || ubrk_getRuleStatus(iterator) >= UBRK_WORD_NONE_LIMIT)
            out.append({start, end});
    }
    return out;
}

QList<TextRange> TextKit::words(QStringView text)
{
    return pieces(UBRK_WORD, text);
}

QList<TextRange> TextKit::sentences(QStringView text)
{
    return pieces(UBRK_SENTENCE, text);
}

QString TextKit::nfc(QStringView text)
{
    return normalize(text, normalizer(false, true));
}

QString TextKit::nfkc(QStringView text)
{
    return normalize(text, normalizer(true, true));
}

QString TextKit::toLower(QStringView text)
{
    return icuString(text, [&](UChar *dest, int32_t capacity, UErrorCode *error) {
        return u_strToLower(dest, capacity, icu(text), icuLength(text), "", error);
    });
}

QString TextKit::toUpper(QStringView text)
{
    return icuString(text, [&](UChar *dest, int32_t capacity, UErrorCode *error) {
        return u_strToUpper(dest, capacity, icu(text), icuLength(text), "", error);
    });
}

QString TextKit::foldCase(QStringView text)
{
    return icuString(text, [&](UChar *dest, int32_t capacity, UErrorCode *error) {
        return u_strFoldCase(dest, capacity, icu(text), icuLength(text), U_FOLD_CASE_DEFAULT, error);
    });
}

bool TextKit::isAlphabetic(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC);
}

bool TextKit::isWordCharacter(char32_t scalar)
{
    if (scalar < 0x80)
        return (scalar >= u'a' && scalar <= u'z') || (scalar >= u'A' && scalar <= u'Z') || (scalar >= u'0' && scalar <= u'9')
               || scalar == u'_';
    if (scalar == 0x200C || scalar == 0x200D)
        return true;
    const auto c = static_cast<UChar32>(scalar);
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return true;
    const int32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

bool TextKit::isWrittenWithoutSpaces(char32_t scalar)
{
    if (scalar < 0x2E80)
        return (scalar >= 0x0E00 && scalar <= 0x0FFF) || (scalar >= 0x1000 && scalar <= 0x109F)
               || (scalar >= 0x1780 && scalar <= 0x17FF);
    UErrorCode error = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(scalar), &error)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
    case USCRIPT_TIBETAN:
    case USCRIPT_YI:
        return true;
    default:
        // The prolonged sound mark and iteration marks are common to both
        // kana; they stand inside Japanese words.
        return scalar == 0x30FC || scalar == 0x3005 || scalar == 0x309D || scalar == 0x309E || scalar == 0x30FD
               || scalar == 0x30FE;
    }
}

TextKit::NumericType TextKit::numericType(char32_t scalar)
{
    switch (u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE)) {
    case U_NT_DECIMAL: return NumericType::decimal;
    case U_NT_DIGIT: return NumericType::digit;
    case U_NT_NUMERIC: return NumericType::numeric;
    default: return NumericType::none;
    }
}

bool TextKit::isWhiteSpace(char32_t scalar)
{
    // The ASCII members, without a property lookup for most of any text.
    if (scalar < 0x80)
        return scalar == u' ' || (scalar >= 0x09 && scalar <= 0x0D);
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE);
}

bool TextKit::isUppercase(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_UPPERCASE);
}

bool TextKit::isCased(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_CASED);
}

char32_t TextKit::firstScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    UChar32 scalar;
    qsizetype at = 0;
    U16_NEXT(text.utf16(), at, text.size(), scalar);
    return static_cast<char32_t>(scalar);
}

bool TextKit::isIn(Spaces set, char32_t scalar)
{
    if (scalar == u'\t' || scalar == u' ')
        return true;
    if (scalar < 0x80)
        return set == Spaces::spacesAndNewlines && scalar >= 0x0A && scalar <= 0x0D;
    const int8_t category = u_charType(static_cast<UChar32>(scalar));
    if (category == U_SPACE_SEPARATOR)
        return true;
    if (set == Spaces::spaces)
        return false;
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || category == U_LINE_SEPARATOR
        || category == U_PARAGRAPH_SEPARATOR;
}

QString TextKit::trimmed(QStringView text, Spaces set)
{
    return trimmedView(text, set).toString();
}

QStringView TextKit::trimmedView(QStringView text, Spaces set)
{
    const char16_t *units = text.utf16();
    const qsizetype length = text.size();
    qsizetype start = 0;
    while (start < length) {
        qsizetype next = start;
        UChar32 scalar;
        U16_NEXT(units, next, length, scalar);
        if (!isIn(set, static_cast<char32_t>(scalar)))
            break;
        start = next;
    }
    qsizetype end = length;
    while (end > start) {
        qsizetype previous = end;
        UChar32 scalar;
        U16_PREV(units, start, previous, scalar);
        if (!isIn(set, static_cast<char32_t>(scalar)))
            break;
        end = previous;
    }
    return text.sliced(start, end - start);
}

// The insensitive fold of one character: width, then case, then accents.
static QString foldCharacter(QStringView character)
{
    QString widened;
    widened.reserve(character.size());
    const UNormalizer2 *compatibility = normalizer(true, true);
    for (qsizetype at = 0; at < character.size();) {
        UChar32 scalar;
        U16_NEXT(character.utf16(), at, character.size(), scalar);
        const int kind = u_getIntPropertyValue(scalar, UCHAR_DECOMPOSITION_TYPE);
        if (kind == U_DT_WIDE || kind == U_DT_NARROW) {
            UChar mapped[8];
            UErrorCode error = U_ZERO_ERROR;
            const int32_t length = unorm2_getRawDecomposition(compatibility, scalar, mapped, 8, &error);
            if (U_SUCCESS(error) && length > 0) {
                widened.append(QStringView(reinterpret_cast<const char16_t *>(mapped), length));
                continue;
            }
        }
        widened.append(QChar::fromUcs4(static_cast<char32_t>(scalar)));
    }
    const QString decomposed = normalize(TextKit::foldCase(widened), normalizer(false, false));
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype at = 0; at < decomposed.size();) {
        const qsizetype from = at;
        UChar32 scalar;
        U16_NEXT(decomposed.utf16(), at, decomposed.size(), scalar);
        const bool diacritic = u_charType(scalar) == U_NON_SPACING_MARK && u_hasBinaryProperty(scalar, UCHAR_DIACRITIC);
        if (!diacritic)
            bare.append(QStringView(decomposed).sliced(from, at - from));
    }
    return TextKit::nfc(bare);
}

// Transcripts repeat the same few non-ASCII characters (apostrophes, dashes,
// accented letters), so each thread remembers their folds.
static QString foldCharacterCached(QStringView character)
{
    if (character.size() != 1)
        return foldCharacter(character);
    const char16_t unit = character[0].unicode();
    if (unit < 0x80)
        return QString(QChar(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit));
    thread_local QHash<char16_t, QString> cache;
    auto it = cache.constFind(unit);
    if (it == cache.cend())
        it = cache.insert(unit, foldCharacter(character));
    return *it;
}

FoldedText TextKit::fold(QStringView text)
{
    FoldedText out;
    out.sourceBounds = characterBounds(text);
    const qsizetype count = out.sourceBounds.size() - 1;
    out.text.reserve(text.size());
    out.origin.reserve(text.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype from = out.sourceBounds[i];
        const QStringView character = text.sliced(from, out.sourceBounds[i + 1] - from);
        if (character.size() == 1 && character[0].unicode() < 0x80) {
            const char16_t unit = character[0].unicode();
            out.text.append(QChar(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit));
            out.origin.append(i);
            continue;
        }
        const QString piece = foldCharacterCached(character);
        out.text.append(piece);
        out.origin.insert(out.origin.size(), piece.size(), i);
    }
    return out;
}

QString TextKit::folded(QStringView text)
{
    const char16_t *units = text.utf16();
    if (!std::all_of(units, units + text.size(), isLoneUnit))
        return fold(text).text;
    // Every code unit is a character of its own (a carriage return and line
    // feed fold to themselves either way), so no bounds are needed.
    QString out(text.size(), Qt::Uninitialized);
    char16_t *write = reinterpret_cast<char16_t *>(out.data());
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            write[length++] = unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
            continue;
        }
        const QString piece = foldCharacterCached(text.sliced(i, 1));
        if (length + piece.size() > out.size()) {
            out.resize(length + piece.size() + text.size() - i);
            write = reinterpret_cast<char16_t *>(out.data());
        }
        std::copy(piece.utf16(), piece.utf16() + piece.size(), write + length);
        length += piece.size();
    }
    out.resize(length);
    return out;
}

std::optional<TextRange> TextKit::findInsensitive(QStringView text, QStringView needle)
{
    const FoldedText haystack = fold(text);
    const std::optional<TextRange> match = haystack.find(folded(needle));
    if (!match)
        return std::nullopt;
    return haystack.sourceUtf16(*match);
}

TextRange TextKit::clamped(QStringView text, TextRange range)
{
    const qsizetype length = text.size();
    qsizetype start = std::clamp<qsizetype>(range.start, 0, length);
    qsizetype end = std::clamp<qsizetype>(range.end, start, length);
    const char16_t *units = text.utf16();
    if (start > 0 && start < length && U16_IS_TRAIL(units[start]) && U16_IS_LEAD(units[start - 1]))
        --start;
    if (end > 0 && end < length && U16_IS_TRAIL(units[end]) && U16_IS_LEAD(units[end - 1]))
        ++end;
    return {start, end};
}

// Calls `piece` with each run of a text between runs of white space.
template<typename Piece>
static void forEachPiece(QStringView text, Piece piece)
{
    const char16_t *units = text.utf16();
    const qsizetype length = text.size();
    qsizetype pieceStart = 0;
    for (qsizetype at = 0; at < length;) {
        const qsizetype here = at;
        UChar32 scalar;
        U16_NEXT(units, at, length, scalar);
        if (!TextKit::isWhiteSpace(static_cast<char32_t>(scalar)))
            continue;
        if (here > pieceStart)
            piece(text.sliced(pieceStart, here - pieceStart));
        pieceStart = at;
    }
    if (length > pieceStart)
        piece(text.sliced(pieceStart));
}

QStringList TextKit::splitAtWhiteSpace(QStringView text)
{
    QStringList pieces;
    forEachPiece(text, [&](QStringView piece) { pieces.append(piece.toString()); });
    return pieces;
}

QString TextKit::simplified(QStringView text)
{
    // Most texts are ASCII with single spaces already: copy those as they are.
    bool plain = !text.isEmpty() && text.front() != u' ' && text.back() != u' ';
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        plain = unit >= 0x21 ? unit < 0x80 : unit == u' ' && text[i - 1] != u' ';
    }
    if (plain)
        return text.toString();
    QString out;
    out.reserve(text.size());
    forEachPiece(text, [&](QStringView piece) {
        if (!out.isEmpty())
            out += u' ';
        out += piece;
    });
    return out;
}

std::optional<QString> TextKit::decodeUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    Q_ASSERT(bytes.size() <= std::numeric_limits<int32_t>::max());
    QString out(bytes.size(), Qt::Uninitialized);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    // Without a substitution character ICU refuses every ill-formed sequence.
    u_strFromUTF8(reinterpret_cast<UChar *>(out.data()), icuLength(out), &length, bytes.data(),
                  static_cast<int32_t>(bytes.size()), &error);
    if (U_FAILURE(error))
        return std::nullopt;
    out.resize(length);
    return out;
}

QString TextKit::languageName(const QString &code)
{
    if (code.isEmpty())
        return {};
    const QByteArray locale = code.toUtf8();
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(locale.constData(), "en_GB", buffer, 128, &status);
    // ICU answers an unknown code with the code itself and a warning.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return {};
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
    const QString language = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (name.compare(language, Qt::CaseInsensitive) == 0)
        return {};
    return name;
}

} // namespace velmora
