#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// What a dictionary into English keeps once read: for each headword, by
// its key alone, the English words of its translations, each word of the
// vocabulary held once; several hundred thousand headwords fit in a few
// megabytes.
class TranslationTable {
public:
    // 64-bit FNV-1a over the UTF-8 bytes of a headword or word.
    static quint64 key(QByteArrayView utf8);

    bool isEmpty() const { return m_headwords.empty(); }
    // The words the numbers of `add` stand for.
    QStringList &vocabulary() { return m_vocabulary; }

    // A headword's words are added between `begin` and `end`, each once; a
    // headword without any is left out.
    void begin(quint64 headwordKey);
    void add(quint32 word);
    void end();
    // Once every headword is in.
    void finish();

    // The words of a lower-case headword, in the order they were added;
    // empty for an unknown one.
    QStringList translations(const QString &lowerCaseWord) const;

private:
    struct Headword {
        quint64 key = 0;
        quint32 start = 0;
        quint32 count = 0;
    };
    // In ascending order of key once finished.
    std::vector<Headword> m_headwords;
    std::vector<quint32> m_words;
    QStringList m_vocabulary;
    Headword m_open;
};

} // namespace velmora
