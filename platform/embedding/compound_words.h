#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora {

// Splits the compounds of languages that write them as one word
// ("Kurzzeitpflege" into "kurz", "zeit", "pflege") against a spelling word
// list, so that texts about one thing meet on the words the compounds share.
class CompoundWords {
public:
    // Reads a hunspell word list (one word a line, flags after a slash). A
    // list that cannot be read splits nothing.
    explicit CompoundWords(const QString &wordListPath);

    // The words of a hunspell word list as it writes them, without their
    // flags; empty when the list cannot be read.
    static QStringList listedWords(const QString &wordListPath);

    // The system's list for a primary language code, read once; null when
    // the language does not compound or no list is installed.
    static const CompoundWords *forLanguage(const QString &primary);

    bool isEmpty() const { return m_words.isEmpty(); }
    // The parts of a lower-case word, in order; empty when it is no compound
    // of known words.
    QStringList parts(const QString &lowerCaseWord) const;

    // Shorter pieces match too many words by chance.
    static constexpr qsizetype shortestPart = 4;

private:
    bool known(QStringView piece) const;
    bool split(QStringView word, QStringList &parts) const;

    QSet<QString> m_words;
};

} // namespace velmora
