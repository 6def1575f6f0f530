#pragma once

#include "core/study/text_range.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

// A text folded for matching quotes: letter case, apostrophes, spacing,
// punctuation and compatibility forms (ligatures, full-width letters) fold
// away, every folded character remembers the source character it came from,
// and the folded text splits into matching units: words, or single
// characters in Chinese, Japanese and Korean text. Every position here
// counts characters (extended grapheme clusters), never code units.
class Normalised {
public:
    // The fold of the empty text.
    Normalised();
    explicit Normalised(QStringView source);

    // The folded text: kept characters with one space for every run of
    // separators between them; no separators at all in CJK text.
    const QString &text() const { return m_text; }
    // Per character of `text()`, the number of the source character it came
    // from; never decreasing.
    const QList<qsizetype> &origin() const { return m_origin; }
    bool isCJK() const { return m_isCJK; }
    // Whether a text holds a kana, Han or Hangul character, as isCJK() says
    // of its fold, without folding it.
    static bool holdsCJK(QStringView text);
    qsizetype characterCount() const { return m_origin.size(); }

    // The matching units, and where each stands in `text()`.
    QStringList units() const;
    QList<TextRange> unitRanges() const;

    // Where `needle`'s text first stands in this text as whole units (in CJK
    // text wherever it stands); absent when either text is empty.
    std::optional<TextRange> wordRange(const Normalised &needle) const;
    bool containsWords(const Normalised &needle) const { return wordRange(needle).has_value(); }

    // The characters of `source`, the text this value was made from, that
    // the folded characters foldedStart..<foldedEnd came from, punctuation
    // between them included; absent for a range outside `text()` or a
    // source of another length.
    std::optional<TextRange> originalRange(qsizetype foldedStart, qsizetype foldedEnd, QStringView source) const;
    // The UTF-16 code units of the source that a range of its characters
    // covers.
    TextRange sourceUtf16(TextRange sourceCharacters) const;

    bool operator==(const Normalised &) const = default;

private:
    qsizetype characterAtUtf16(qsizetype utf16) const;

    QString m_text;
    QList<qsizetype> m_origin;
    // UTF-16 start of each character of m_text, then its length.
    QList<qsizetype> m_bounds;
    // UTF-16 start of each source character, then the source's length.
    QList<qsizetype> m_sourceBounds;
    bool m_isCJK = false;
};

} // namespace velmora
