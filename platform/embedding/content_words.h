#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

// The content words of a text as lemmas: the text kit's words, lower case,
// without the language's function words, each reduced to its Snowball stem
// ("waiting" and "waits" both give "wait"). Chinese, Japanese and Korean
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

    struct Analysis {
        // The content words, lower case, before stemming.
        QStringList words;
        // Their lemmas, one per word.
        QStringList lemmas;
        // Whether the text holds kana, Han or Hangul.
        bool isCJK = false;
    };
    static Analysis analyse(QStringView text, const QString &language);
};

} // namespace velmora
