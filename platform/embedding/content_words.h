#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

// The content words of a text as lemmas: the text kit's words, lower case,
// without the language's function words, each reduced to its Snowball stem
// ("waiting" and "waits" both give "wait"); fillers and spelled-out numbers
// are left out like the digits, and a compound of a language that writes
// them as one word is followed by the stems of its parts when the system
// has a word list for it. Chinese, Japanese and Korean
// words are kept unstemmed, without their particles. Stemmers are opened
// once per thread.
class ContentWords {
public:
    ContentWords() = delete;

    // The primary language of a code: "pt-BR" gives "pt", "yue" stays "yue".
    static QString primaryLanguage(const QString &language);
    // Whether the language is written in Han, kana or Hangul.
    static bool isCJKLanguage(const QString &primary);
    static bool hasStemmer(const QString &primary);

    // In text order, repeats kept. A language without a stemmer keeps its
    // words unstemmed.
    static QStringList lemmas(QStringView text, const QString &language);

    // The lemmas of one lower-case word, as `lemmas` gives them for a text
    // of that word alone, without breaking it into words first.
    static QStringList wordLemmas(const QString &lowerCaseWord, const QString &language);

    struct Analysis {
        // The content words, lower case, before stemming.
        QStringList words;
        // Their lemmas, one per word (a compound's parts count as words).
        QStringList lemmas;
        // Whether the text holds kana, Han or Hangul.
        bool isCJK = false;
    };
    static Analysis analyse(QStringView text, const QString &language);
    // Every text's analysis, as `analyse` gives it; a long list is read side
    // by side.
    static QList<Analysis> analyseAll(const QStringList &texts, const QString &language);
};

} // namespace velmora
