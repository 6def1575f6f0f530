#pragma once

#include "platform/embedding/translation_table.h"

#include <QString>
#include <QStringList>

namespace velmora {

// A bilingual dictionary into English in plain text, one entry a line:
// "Miete {f} | Mieten {pl} :: rent | rents". Each side lists the same
// sub-entries between bars, each sub-entry its alternatives between
// semicolons, with word classes in braces, remarks in parentheses and
// labels in brackets. It lists far more compounds and everyday words than
// the dictd dictionaries, and the inflected forms of its words. Read whole
// once, keeping for each one-word form the English content words of its
// first sense in each spelling: German writes nouns with a capital, and
// "Zahlen" (numbers) and "zahlen" (to pay) differ.
class PlainTextDictionary {
public:
    // A dictionary whose file cannot be read translates nothing.
    explicit PlainTextDictionary(const QString &path);

    // The system's dictionary from a primary language code into English,
    // read once; null when none is installed.
    static const PlainTextDictionary *forLanguage(const QString &primary);
    // Whether the system may have such a dictionary for a primary language
    // code, without reading it.
    static bool mayTranslate(const QString &primary);

    bool isEmpty() const { return m_table.isEmpty(); }
    // The English words of a lower-case word's translations, lower case,
    // each once, in the order they are given; empty for an unknown word.
    QStringList translations(const QString &lowerCaseWord) const;
    const TranslationTable &table() const { return m_table; }

    // A sense's first alternatives in English: later ones are rarer words
    // or explanations.
    static constexpr int alternativesRead = 3;
    // Readers side by side while the dictionary is read.
    static constexpr size_t maxReaders = 4;

private:
    TranslationTable m_table;
};

} // namespace velmora
