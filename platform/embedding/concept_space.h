#pragma once

#include <QHash>
#include <QList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

// What English words mean, from the lexical database the system ships in
// /usr/share/wordnet: a word's commonest senses with their broader senses,
// topics and related forms as weighted concepts, and a context vector
// learnt from the database's definitions, so that "landlord" and "rent"
// meet although they share no letters. Read whole on first use, then
// shared by every thread; nothing changes after loading.
class ConceptSpace {
public:
    // Reads the database's index, data and exception files in `folder`;
    // an empty space when they are missing or unreadable.
    explicit ConceptSpace(const QString &folder);

    // The system's database, read once per process; null when it is not
    // installed.
    static const ConceptSpace *english();

    bool isEmpty() const { return m_synsets.empty(); }

    struct Concept {
        quint32 id;
        double weight;
    };
    // The concepts a lower-case English word stands for, each once, its
    // inflections taken back to the word; empty for an unknown word. A
    // concept that many words reach (a person, an act) weighs little.
    QList<Concept> concepts(const QString &lowerCaseWord) const;

    static constexpr size_t contextDimension = 512;
    using Context = std::array<float, contextDimension>;
    // The word's context over the definitions: unit length, or all zero for
    // a word the definitions never use.
    Context context(const QString &lowerCaseWord) const;

    // How rarely the definitions use the word, from 0 (in every one) to 1
    // (in none, or unknown).
    double specificity(const QString &lowerCaseWord) const;

    // How many senses the database gives the word, in every word class and
    // as a noun, summed over the forms it may be listed under; a compound
    // the database lacks counts its parts'.
    struct SenseCount {
        int all = 0;
        int nouns = 0;
    };
    SenseCount senseCount(const QString &lowerCaseWord) const;

    // The word as the database lists it: a listed form as it is ("paid",
    // "manager"), a plural or an unlisted inflection taken back to its word
    // ("times" to "time", "waited" to "wait", "went" to "go"); empty for a
    // word it does not list.
    QString lemma(const QString &lowerCaseWord) const;

    // The forms the database may list a lower-case word under, the word
    // itself first when listed.
    QStringList baseForms(const QString &lowerCaseWord) const;

private:
    struct Synset {
        quint32 firstPointer = 0;
        quint32 firstToken = 0;
        quint16 pointers = 0;
        quint16 tokens = 0;
        char pos = 'n';
    };
    enum class Link : quint8 { broader, topic, related };
    struct Pointer {
        Link link;
        // An index into m_synsets; past its end when the target is missing.
        quint32 target;
    };
    static constexpr quint32 noTerm = 0xffffffff;
    class KeyTable;

    // A word's commonest synsets per word class, each with its rank in the
    // top eight bits.
    struct Senses {
        std::array<quint32, 12> synsets{};
        quint8 count = 0;
        // Senses in every word class, read or not.
        quint16 total = 0;
        quint16 nouns = 0;
    };

    void readData(const QByteArray &all, char pos, std::vector<std::pair<Link, quint64>> &unresolved,
                  KeyTable &byOffset, KeyTable &tokenTerms);
    void readIndex(const QByteArray &all, char pos, const KeyTable &byOffset);
    void readExceptions(const QByteArray &all);
    void weigh();
    quint32 term(QByteArrayView token, KeyTable &tokenTerms);
    std::optional<quint32> termOf(const QString &lowerCaseWord) const;
    const Senses *sensesOf(const QString &form) const;
    bool isVerb(const QString &form) const;
    // The listed words that `word` is an inflection of, itself left out.
    QStringList inflectedFrom(const QString &word, bool comparatives) const;
    // The word, or the two listed words of a compound the database lacks.
    QStringList parts(const QString &lowerCaseWord) const;
    void addContext(Context &out, const QString &word) const;

    std::vector<Synset> m_synsets;
    std::vector<Pointer> m_pointers;
    // The terms (stems) of each synset's words and definition, each once.
    std::vector<quint32> m_tokens;
    // How much each synset weighs as a concept: less the more synsets lead
    // to it.
    std::vector<float> m_weights;
    // Per term: its key (which seeds its random signature), its weight in
    // a context, and the synsets that use it (from m_termStart[t] to
    // m_termStart[t + 1] in m_termUses).
    std::vector<quint64> m_termHashes;
    std::vector<float> m_termWeights;
    // Per term, the slots its random signature adds to in a context, each
    // with its sign in the top bit, a fixed number a term: worked out once,
    // as a word's context adds thousands of them.
    std::vector<quint16> m_termSignatures;
    std::vector<quint32> m_termStart;
    std::vector<quint32> m_termUses;
    // Keyed by the hash of the stem or word.
    QHash<quint64, quint32> m_terms;
    QHash<quint64, Senses> m_senses;
    QHash<QString, QStringList> m_exceptions;
};

} // namespace velmora
