#include "core/study/normalised.h"

#include "core/study/text_kit.h"

#include <QHash>

#include <algorithm>

namespace velmora {

static bool isCJKScalar(char32_t c)
{
    return (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF)
        || (c >= 0xAC00 && c <= 0xD7AF);
}

bool Normalised::holdsCJK(QStringView text)
{
    // Every range lies in the BMP, so code units are enough.
    return std::any_of(text.begin(), text.end(), [](QChar unit) { return isCJKScalar(unit.unicode()); });
}

// A letter, a number, the apostrophe or the low line: what stays in a unit.
static bool isWordCharacter(QStringView character)
{
    const char32_t first = TextKit::firstScalar(character);
    if (first < 0x80) {
        return (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') || (first >= u'0' && first <= u'9')
            || first == u'\'' || first == u'_';
    }
    return TextKit::isAlphabetic(first) || TextKit::hasNumericType(first);
}

// One folded character of a source character and whether it is kept.
struct FoldedPiece {
    QString text;
    bool kept = false;
};

static QList<FoldedPiece> foldNonASCII(QStringView character)
{
    const QString mapped = TextKit::toLower(TextKit::nfkc(character));
    const QList<qsizetype> bounds = TextKit::characterBounds(mapped);
    QList<FoldedPiece> pieces;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        QString c = mapped.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        if (c == u"\u2019")
            c = QStringLiteral("'");
        const bool kept = isWordCharacter(c);
        pieces.append({std::move(c), kept});
    }
    return pieces;
}

// The same few non-ASCII characters come back in every turn, so each thread
// remembers the folds of single code units.
static QList<FoldedPiece> foldNonASCIICached(QStringView character)
{
    if (character.size() != 1)
        return foldNonASCII(character);
    thread_local QHash<char16_t, QList<FoldedPiece>> cache;
    const char16_t unit = character[0].unicode();
    auto it = cache.constFind(unit);
    if (it == cache.cend())
        it = cache.insert(unit, foldNonASCII(character));
    return *it;
}

Normalised::Normalised() : Normalised(QStringView()) {}

Normalised::Normalised(QStringView source)
{
    m_isCJK = holdsCJK(source);
    m_sourceBounds = TextKit::characterBounds(source);
    m_text.reserve(source.size());
    m_origin.reserve(source.size());
    m_bounds.reserve(source.size() + 1);
    bool gap = true;
    auto append = [&](QStringView c, qsizetype i) {
        m_bounds.append(m_text.size());
        m_text.append(c);
        m_origin.append(i);
    };
    auto separator = [&](qsizetype i) {
        if (gap || m_isCJK)
            return;
        append(u" ", i);
        gap = true;
    };
    const qsizetype count = m_sourceBounds.size() - 1;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype from = m_sourceBounds[i];
        const QStringView character = source.sliced(from, m_sourceBounds[i + 1] - from);
        if (character.size() == 1 && character[0].unicode() < 0x80) {
            char16_t unit = character[0].unicode();
            if (unit >= u'A' && unit <= u'Z')
                unit += 32;
            const QChar c(unit);
            if (isWordCharacter(QStringView(&c, 1))) {
                append(QStringView(&c, 1), i);
                gap = false;
            } else {
                separator(i);
            }
            continue;
        }
        for (const FoldedPiece &piece : foldNonASCIICached(character)) {
            if (piece.kept) {
                append(piece.text, i);
                gap = false;
            } else {
                separator(i);
            }
        }
    }
    while (!m_text.isEmpty() && m_text.endsWith(u' ') && m_bounds.last() == m_text.size() - 1) {
        m_text.chop(1);
        m_origin.removeLast();
        m_bounds.removeLast();
    }
    m_bounds.append(m_text.size());
}

QList<TextRange> Normalised::unitRanges() const
{
    QList<TextRange> ranges;
    const qsizetype count = characterCount();
    if (m_isCJK) {
        ranges.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            ranges.append({i, i + 1});
        return ranges;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= count; ++i) {
        const bool space = i < count && m_bounds[i + 1] - m_bounds[i] == 1 && m_text[m_bounds[i]] == u' ';
        if (i == count || space) {
            if (i > start)
                ranges.append({start, i});
            start = i + 1;
        }
    }
    return ranges;
}

QStringList Normalised::units() const
{
    QStringList out;
    for (const TextRange &range : unitRanges())
        out.append(m_text.sliced(m_bounds[range.start], m_bounds[range.end] - m_bounds[range.start]));
    return out;
}

qsizetype Normalised::characterAtUtf16(qsizetype utf16) const
{
    // -1 when the position falls inside a character.
    const auto it = std::lower_bound(m_bounds.cbegin(), m_bounds.cend(), utf16);
    if (it == m_bounds.cend() || *it != utf16)
        return -1;
    return it - m_bounds.cbegin();
}

std::optional<TextRange> Normalised::wordRange(const Normalised &needle) const
{
    if (m_text.isEmpty() || needle.m_text.isEmpty())
        return std::nullopt;
    const bool anyCJK = m_isCJK || needle.m_isCJK;
    const qsizetype count = characterCount();
    auto characterText = [&](qsizetype i) { return QStringView(m_text).sliced(m_bounds[i], m_bounds[i + 1] - m_bounds[i]); };
    qsizetype from = 0;
    while (true) {
        const qsizetype at = m_text.indexOf(needle.m_text, from);
        if (at < 0)
            return std::nullopt;
        const qsizetype start = characterAtUtf16(at);
        const qsizetype end = characterAtUtf16(at + needle.m_text.size());
        if (start < 0 || end < 0) {
            // A hit that cuts a folded character apart is not a match at all.
            from = at + 1;
            continue;
        }
        if (anyCJK)
            return TextRange{start, end};
        const bool leftClear = start == 0 || !isWordCharacter(characterText(start - 1));
        const bool rightClear = end == count || !isWordCharacter(characterText(end));
        if (leftClear && rightClear)
            return TextRange{start, end};
        if (start + 1 >= count)
            return std::nullopt;
        from = m_bounds[start + 1];
    }
}

std::optional<TextRange> Normalised::originalRange(qsizetype foldedStart, qsizetype foldedEnd, QStringView source) const
{
    if (foldedStart < 0 || foldedStart >= foldedEnd || foldedEnd > m_origin.size())
        return std::nullopt;
    if (source.size() != m_sourceBounds.last())
        return std::nullopt;
    return TextRange{m_origin[foldedStart], m_origin[foldedEnd - 1] + 1};
}

TextRange Normalised::sourceUtf16(TextRange sourceCharacters) const
{
    const qsizetype last = m_sourceBounds.size() - 1;
    return {m_sourceBounds[std::clamp<qsizetype>(sourceCharacters.start, 0, last)],
            m_sourceBounds[std::clamp<qsizetype>(sourceCharacters.end, 0, last)]};
}

} // namespace velmora
