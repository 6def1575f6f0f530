#pragma once

#include "platform/embedding/translation_table.h"

#include <QString>
#include <QStringList>

namespace velmora {

// A bilingual dictionary into English in the dictd form (an index of
// headwords, each with the base-64 offset and length of an entry; the
// entries plain or gzip-compressed, in chunks or not, each a headword line
// and then a line of translations), so that words of another language also meet on their
// English meaning. Read whole once, keeping for each one-word headword only
// the content words of the translations of its first sense in each spelling:
// German writes nouns with a capital, and the index lists "Zahlen" (numbers)
// and "zahlen" (to pay) alike.
class TranslationDictionary {
public:
    // A dictionary whose files cannot be read translates nothing.
    TranslationDictionary(const QString &indexPath, const QString &dataPath);

    // The system's dictionary from a primary language code into English,
    // read once; null when none is installed.
    static const TranslationDictionary *forLanguage(const QString &primary);
    // Whether the system may have such a dictionary for a primary language
    // code, without reading it.
    static bool mayTranslate(const QString &primary);

    bool isEmpty() const { return m_table.isEmpty(); }
    // The English words of a lower-case word's translations, lower case,
    // each once, in the order of its senses; empty for an unknown word.
    QStringList translations(const QString &lowerCaseWord) const;
    const TranslationTable &table() const { return m_table; }

    // A spelling's first sense is its commonest; later ones pull texts
    // towards meanings they lack.
    static constexpr int sensesRead = 1;
    // How many of a headword's senses are looked at to find its spellings.
    static constexpr int sensesScanned = 8;
    // Readers side by side while the dictionary is read.
    static constexpr size_t maxReaders = 4;

private:
    TranslationTable m_table;
};

} // namespace velmora
