#include "platform/embedding/concept_space.h"

#include "platform/embedding/content_words.h"
#include "platform/embedding/random_index.h"

#include <QFile>

#include <algorithm>
#include <ranges>
#include <cmath>
#include <optional>

namespace velmora {

// A word's commonest senses per word class; later ones are rare and pull
// texts towards meanings nobody had in mind.
static constexpr int sensesRead = 3;
// What a sense passes on to the concepts around it.
static constexpr double broaderShare = 0.5;
// Two levels up reach the kind of thing a word names; further up, every
// word meets every other.
static constexpr int levelsUp = 2;
static constexpr double topicShare = 0.7;
static constexpr double relatedShare = 0.5;
// A common word is used by thousands of definitions; a sample says enough.
static constexpr size_t definitionsRead = 400;
// A word's own definitions, and those of its broader senses, count twice as
// much as others that use it.
static constexpr float ownDefinitionWeight = 2;
static constexpr size_t signatureLength = 8;

static quint64 key(char pos, quint64 offset)
{
    return (quint64(quint8(pos)) << 40) | offset;
}

// The database writes satellite adjectives as "s" but points at them as "a"
// or "s" alike; both live in the adjective file.
static char filePos(char pos)
{
    return pos == 's' ? 'a' : pos;
}

// 64-bit FNV-1a with a final mix, stable from run to run.

// The space-separated fields of one line of the database, read in place.
class Fields {
public:
    Fields(const char *from, const char *to)
        : m_at(from)
        , m_end(to)
    {
    }
    QByteArrayView next()
    {
        while (m_at < m_end && *m_at == ' ')
            ++m_at;
        const char *start = m_at;
        while (m_at < m_end && *m_at != ' ')
            ++m_at;
        return QByteArrayView(start, m_at - start);
    }
    quint64 number(int base = 10)
    {
        quint64 out = 0;
        for (char c : next()) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
            out = out * quint64(base) + quint64(digit);
        }
        return out;
    }
    const char *at() const { return m_at; }

private:
    const char *m_at;
    const char *m_end;
};

// A word's key in the database's tables: its bytes as written, hashed.
static quint64 wordKey(QByteArrayView bytes)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

static quint64 wordKey(const QString &word)
{
    return wordKey(QByteArrayView(word.toUtf8()));
}

static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Calls `line` with the start and end of each line that is not the
// licence's (those open with spaces).
template <typename Line>
static void eachLine(const QByteArray &all, Line line)
{
    const char *at = all.constData();
    const char *end = at + all.size();
    while (at < end) {
        const char *stop = static_cast<const char *>(memchr(at, '\n', size_t(end - at)));
        if (!stop)
            stop = end;
        if (stop > at && *at != ' ')
            line(at, stop);
        at = stop + 1;
    }
}

// Ids by 64-bit key, for reading the database: its words are looked up
// millions of times, and a flat table with open addressing keeps each
// look-up to one or two cache lines. Never holds more than half its slots.
class ConceptSpace::KeyTable {
public:
    explicit KeyTable(size_t size)
        : m_slots(size, {0, empty})
    {
    }
    const quint32 *find(quint64 key) const
    {
        const Slot &slot = m_slots[slotOf(key)];
        return slot.value == empty ? nullptr : &slot.value;
    }
    void insert(quint64 key, quint32 value)
    {
        Slot &slot = m_slots[slotOf(key)];
        if (slot.value == empty && ++m_used * 2 > m_slots.size()) {
            grow();
            insert(key, value);
            return;
        }
        slot = {key, value};
    }

private:
    static constexpr quint32 empty = 0xfffffffe;
    // A key beside its value, so that a look-up touches one cache line.
    struct Slot {
        quint64 key;
        quint32 value;
    };
    size_t slotOf(quint64 key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = size_t(key) & mask;
        while (m_slots[at].value != empty && m_slots[at].key != key)
            at = (at + 1) & mask;
        return at;
    }
    void grow()
    {
        KeyTable bigger(m_slots.size() * 2);
        for (const Slot &slot : m_slots)
            if (slot.value != empty)
                bigger.insert(slot.key, slot.value);
        *this = std::move(bigger);
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

ConceptSpace::ConceptSpace(const QString &folder)
{
    static const char classes[] = {'n', 'v', 'a', 'r'};
    static const char *const names[] = {"noun", "verb", "adj", "adv"};
    std::vector<std::pair<Link, quint64>> unresolved;
    // Room for the whole database at once (about 120,000 synsets and as
    // many different words), so that reading it never rehashes.
    KeyTable byOffset(1 << 18);
    KeyTable tokenTerms(1 << 18);
    m_senses.reserve(1 << 18);
    m_terms.reserve(1 << 16);
    unresolved.reserve(1 << 19);
    m_tokens.reserve(1 << 21);
    for (int i = 0; i < 4; ++i)
        readData(readAll(folder + QStringLiteral("/data.") + QLatin1StringView(names[i])), classes[i], unresolved,
                 byOffset, tokenTerms);
    if (m_synsets.empty())
        return;
    m_pointers.reserve(unresolved.size());
    for (auto &[link, target] : unresolved) {
        const quint32 *found = byOffset.find(target);
        m_pointers.push_back({link, found ? *found : quint32(m_synsets.size())});
    }
    for (int i = 0; i < 4; ++i) {
        readIndex(readAll(folder + QStringLiteral("/index.") + QLatin1StringView(names[i])), classes[i], byOffset);
        readExceptions(readAll(folder + QLatin1Char('/') + QLatin1StringView(names[i]) + QStringLiteral(".exc")));
    }
    weigh();
}

const ConceptSpace *ConceptSpace::english()
{
    static const ConceptSpace *const space = [] {
        auto *made = new ConceptSpace(QStringLiteral("/usr/share/wordnet"));
        if (made->isEmpty()) {
            delete made;
            return static_cast<ConceptSpace *>(nullptr);
        }
        return made;
    }();
    return space;
}

quint32 ConceptSpace::term(QByteArrayView token, KeyTable &tokenTerms)
{
    const quint64 tokenKey = wordKey(token);
    if (const quint32 *known = tokenTerms.find(tokenKey))
        return *known;
    // The definitions' words are read as a text's words are, so that a
    // word of a passage and of a definition give the same term.
    const QStringList lemmas = ContentWords::wordLemmas(QString::fromLatin1(token), QStringLiteral("en"));
    quint32 id = noTerm;
    if (lemmas.size() == 1) {
        const quint64 stem = wordKey(lemmas.first());
        const auto known = m_terms.constFind(stem);
        if (known != m_terms.cend()) {
            id = *known;
        } else {
            id = quint32(m_termHashes.size());
            m_terms.insert(stem, id);
            m_termHashes.push_back(stem);
        }
    }
    tokenTerms.insert(tokenKey, id);
    return id;
}

// Calls `add` with each word of a stretch of text, lower-cased ASCII (the
// definitions are ASCII; an apostrophe or anything else ends a word).
template <typename Add>
static void tokenise(const char *from, const char *to, Add add)
{
    char word[64];
    qsizetype length = 0;
    for (const char *at = from;; ++at) {
        const char c = at < to ? *at : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (length < qsizetype(sizeof word))
                word[length++] = char(c | 0x20);
        } else if (length > 0) {
            add(QByteArrayView(word, length));
            length = 0;
        }
        if (at >= to)
            break;
    }
}

void ConceptSpace::readData(const QByteArray &all, char pos, std::vector<std::pair<Link, quint64>> &unresolved,
                            KeyTable &byOffset, KeyTable &tokenTerms)
{
    eachLine(all, [&](const char *start, const char *end) {
        const char *bar = static_cast<const char *>(memchr(start, '|', size_t(end - start)));
        Fields f(start, bar ? bar : end);
        const quint64 offset = f.number();
        f.next(); // the lexicographer's file
        f.next(); // the word class
        const int words = int(f.number(16));
        Synset synset;
        synset.pos = pos;
        synset.firstPointer = quint32(unresolved.size());
        synset.firstToken = quint32(m_tokens.size());
        auto addTerm = [&](QByteArrayView token) {
            const quint32 id = term(token, tokenTerms);
            if (id == noTerm)
                return;
            for (size_t i = synset.firstToken; i < m_tokens.size(); ++i)
                if (m_tokens[i] == id)
                    return;
            m_tokens.push_back(id);
        };
        for (int w = 0; w < words; ++w) {
            const QByteArrayView word = f.next();
            tokenise(word.begin(), word.end(), addTerm);
            f.next(); // the lexical id
        }
        const int pointers = int(f.number());
        for (int p = 0; p < pointers; ++p) {
            const QByteArrayView symbol = f.next();
            const quint64 target = f.number();
            const QByteArrayView targetClass = f.next();
            f.next(); // source and target words
            std::optional<Link> link;
            if (symbol == "@" || symbol == "@i")
                link = Link::broader;
            else if (symbol == ";c")
                link = Link::topic;
            else if (symbol == "+" || symbol == "\\" || symbol == "&" || symbol == "=")
                link = Link::related;
            if (link && !targetClass.isEmpty())
                unresolved.emplace_back(*link, key(filePos(targetClass[0]), target));
        }
        if (bar)
            tokenise(bar + 1, end, addTerm);
        synset.pointers = quint16(std::min<size_t>(unresolved.size() - synset.firstPointer, 0xffff));
        synset.tokens = quint16(std::min<size_t>(m_tokens.size() - synset.firstToken, 0xffff));
        byOffset.insert(key(pos, offset), quint32(m_synsets.size()));
        m_synsets.push_back(synset);
    });
}

void ConceptSpace::readIndex(const QByteArray &all, char pos, const KeyTable &byOffset)
{
    eachLine(all, [&](const char *start, const char *end) {
        Fields f(start, end);
        const QByteArrayView lemma = f.next();
        f.next(); // the word class
        const int senses = int(f.number());
        const int pointers = int(f.number());
        // After the pointer symbols come the sense and tagged-sense counts,
        // then the synsets, commonest first.
        for (int p = 0; p < pointers + 2; ++p)
            f.next();
        Senses &entry = m_senses[wordKey(lemma)];
        entry.total = quint16(std::min(entry.total + senses, 0xffff));
        if (pos == 'n')
            entry.nouns = quint16(std::min(entry.nouns + senses, 0xffff));
        for (int s = 0; s < std::min(senses, sensesRead); ++s) {
            const quint32 *found = byOffset.find(key(pos, f.number()));
            if (found && entry.count < entry.synsets.size())
                entry.synsets[entry.count++] = *found | (quint32(s) << 24);
        }
    });
}

void ConceptSpace::readExceptions(const QByteArray &all)
{
    eachLine(all, [&](const char *start, const char *end) {
        Fields f(start, end);
        const QByteArrayView form = f.next();
        for (QByteArrayView base = f.next(); !base.isEmpty(); base = f.next())
            m_exceptions[QString::fromLatin1(form)].append(QString::fromLatin1(base));
    });
}

// A concept that many synsets lead to says little about what a text is
// about: it weighs the log of how rare reaching it is.
void ConceptSpace::weigh()
{
    const size_t count = m_synsets.size();
    std::vector<quint32> reach(count, 1);
    for (size_t s = 0; s < count; ++s) {
        for (quint32 p = 0; p < m_synsets[s].pointers; ++p) {
            const Pointer &first = m_pointers[m_synsets[s].firstPointer + p];
            if (first.target >= count)
                continue;
            ++reach[first.target];
            if (first.link != Link::broader)
                continue;
            const Synset &up = m_synsets[first.target];
            for (quint32 q = 0; q < up.pointers; ++q) {
                const Pointer &second = m_pointers[up.firstPointer + q];
                if (second.link == Link::broader && second.target < count)
                    ++reach[second.target];
            }
        }
    }
    const double most = std::log(double(count));
    m_weights.resize(count);
    for (size_t s = 0; s < count; ++s)
        m_weights[s] = float(std::log(double(count) / reach[s]) / most);

    // Which synsets use each term, laid out flat.
    const size_t terms = m_termHashes.size();
    m_termStart.assign(terms + 1, 0);
    for (quint32 t : m_tokens)
        ++m_termStart[t + 1];
    for (size_t t = 0; t < terms; ++t)
        m_termStart[t + 1] += m_termStart[t];
    m_termUses.resize(m_tokens.size());
    std::vector<quint32> filled(m_termStart.begin(), m_termStart.end() - 1);
    for (size_t s = 0; s < count; ++s)
        for (quint32 t = 0; t < m_synsets[s].tokens; ++t)
            m_termUses[filled[m_tokens[m_synsets[s].firstToken + t]]++] = quint32(s);
    m_termWeights.resize(terms);
    for (size_t t = 0; t < terms; ++t) {
        const double uses = double(m_termStart[t + 1] - m_termStart[t]);
        // The root of the inverse frequency: a common word of definitions
        // still says something of a word's field.
        m_termWeights[t] = float(std::sqrt(std::log(double(count) / (1 + uses))));
    }
    static_assert(contextDimension <= 0x8000);
    m_termSignatures.resize(terms * signatureLength);
    for (size_t t = 0; t < terms; ++t) {
        quint16 *into = &m_termSignatures[t * signatureLength];
        RandomIndex::signature(m_termHashes[t], signatureLength, contextDimension, [&](size_t slot, bool negative) {
            *into++ = quint16(slot | (negative ? 0x8000u : 0u));
        });
    }
}

const ConceptSpace::Senses *ConceptSpace::sensesOf(const QString &form) const
{
    const auto it = m_senses.constFind(wordKey(form));
    return it == m_senses.cend() ? nullptr : &*it;
}

// The database's own rules for taking an ending off, nouns' and verbs'
// first, then adjectives' ("nicer", "nicest").
static const char *const detachments[][2] = {
    {"s", ""},   {"ses", "s"}, {"xes", "x"}, {"zes", "z"},  {"ches", "ch"}, {"shes", "sh"}, {"men", "man"},
    {"ies", "y"}, {"es", "e"},  {"es", ""},   {"ed", "e"},   {"ed", ""},     {"ing", "e"},   {"ing", ""},
    {"er", ""},  {"est", ""},  {"er", "e"},  {"est", "e"},
};
static constexpr int verbAndNounDetachments = 14;

// A possessive means what its word means.
static QString withoutPossessive(const QString &lowerCaseWord)
{
    QString word = lowerCaseWord;
    word.replace(QChar(0x2019), QLatin1Char('\''));
    if (word.endsWith(QLatin1StringView("'s")))
        word.chop(2);
    else if (word.endsWith(QLatin1Char('\'')))
        word.chop(1);
    return word;
}

QStringList ConceptSpace::inflectedFrom(const QString &word, bool comparatives) const
{
    QStringList out;
    auto add = [&](const QString &form) {
        if (form != word && !out.contains(form) && sensesOf(form))
            out.append(form);
    };
    for (const QString &form : m_exceptions.value(word))
        add(form);
    const int rules = comparatives ? int(std::size(detachments)) : verbAndNounDetachments;
    for (int i = 0; i < rules; ++i) {
        const QLatin1StringView ending(detachments[i][0]);
        if (word.size() > ending.size() + 1 && word.endsWith(ending))
            add(word.chopped(ending.size()) + QLatin1StringView(detachments[i][1]));
    }
    // A doubled last consonant before an ending: "dropped", "planning".
    const int endings = comparatives ? 4 : 2;
    static const char *const doubling[] = {"ed", "ing", "er", "est"};
    for (int i = 0; i < endings; ++i) {
        const QLatin1StringView ending(doubling[i]);
        const qsizetype stem = word.size() - ending.size();
        if (stem > 2 && word.endsWith(ending) && word[stem - 1] == word[stem - 2])
            add(word.left(stem - 1));
    }
    return out;
}

QStringList ConceptSpace::baseForms(const QString &lowerCaseWord) const
{
    const QString word = withoutPossessive(lowerCaseWord);
    QStringList out = inflectedFrom(word, true);
    if (sensesOf(word))
        out.prepend(word);
    return out;
}

bool ConceptSpace::isVerb(const QString &form) const
{
    const Senses *senses = sensesOf(form);
    if (!senses)
        return false;
    for (quint32 packed : senses->synsets | std::views::take(senses->count))
        if (m_synsets[packed & 0xffffff].pos == 'v')
            return true;
    return false;
}

QString ConceptSpace::lemma(const QString &lowerCaseWord) const
{
    const QString word = withoutPossessive(lowerCaseWord);
    const Senses *own = sensesOf(word);
    // A participle the database lists is a word of its own: "paid" (for an
    // app) is not "pay" (the wages). A form in -ing is the verb's, though
    // most are listed as nouns too: "waiting" is waiting.
    const bool plural = word.endsWith(QLatin1Char('s'));
    if (word.endsWith(QLatin1StringView("ing")))
        for (const QString &form : inflectedFrom(word, false))
            if (isVerb(form))
                return form;
    if (own && !plural)
        return word;
    for (const QString &form : m_exceptions.value(word))
        if (sensesOf(form))
            return form;
    if (plural) {
        // "times" and "gas" are both listed, as are "time" and "ga": the
        // word with more senses is the one people mean.
        for (const QString &form : inflectedFrom(word, false))
            if (!own || sensesOf(form)->total > own->total)
                return form;
        return own ? word : QString();
    }
    // "waited" is not "waite", a name.
    for (const QString &form : inflectedFrom(word, false))
        if (isVerb(form))
            return form;
    const QStringList inflected = inflectedFrom(word, false);
    return inflected.isEmpty() ? QString() : inflected.first();
}

QList<ConceptSpace::Concept> ConceptSpace::concepts(const QString &lowerCaseWord) const
{
    QHash<quint32, double> weights;
    auto add = [&](quint32 synset, double weight) {
        if (synset >= m_synsets.size())
            return;
        double &w = weights[synset];
        w = std::max(w, weight * double(m_weights[synset]));
    };
    // Broader and broader senses, each passing on a share of its weight.
    const auto climb = [&](auto &self, quint32 synset, double weight, int levels) -> void {
        add(synset, weight);
        if (levels <= 0 || synset >= m_synsets.size())
            return;
        const Synset &s = m_synsets[synset];
        for (quint32 p = 0; p < s.pointers; ++p)
            if (m_pointers[s.firstPointer + p].link == Link::broader)
                self(self, m_pointers[s.firstPointer + p].target, weight * broaderShare, levels - 1);
    };
    const auto climbFrom = [&](quint32 synset, double weight, int levels) { climb(climb, synset, weight, levels); };
    QStringList forms;
    for (const QString &word : parts(lowerCaseWord))
        forms.append(baseForms(word));
    for (const QString &form : std::as_const(forms)) {
        const Senses *senses = sensesOf(form);
        for (quint32 packed : senses->synsets | std::views::take(senses->count)) {
            const quint32 synset = packed & 0xffffff;
            const double weight = 1.0 / (1 + (packed >> 24));
            add(synset, weight);
            const Synset &s = m_synsets[synset];
            for (quint32 p = 0; p < s.pointers; ++p) {
                const Pointer &pointer = m_pointers[s.firstPointer + p];
                switch (pointer.link) {
                case Link::broader:
                    climbFrom(pointer.target, weight * broaderShare, levelsUp - 1);
                    break;
                case Link::topic:
                    add(pointer.target, weight * topicShare);
                    break;
                case Link::related:
                    add(pointer.target, weight * relatedShare);
                    break;
                }
            }
        }
    }
    QList<Concept> out;
    out.reserve(weights.size());
    for (auto it = weights.cbegin(); it != weights.cend(); ++it)
        if (*it > 0)
            out.append({it.key(), *it});
    std::sort(out.begin(), out.end(), [](const Concept &a, const Concept &b) { return a.id < b.id; });
    return out;
}

std::optional<quint32> ConceptSpace::termOf(const QString &lowerCaseWord) const
{
    const QStringList lemmas = ContentWords::wordLemmas(lowerCaseWord, QStringLiteral("en"));
    if (lemmas.size() != 1)
        return std::nullopt;
    const auto found = m_terms.constFind(wordKey(lemmas.first()));
    return found == m_terms.cend() ? std::nullopt : std::optional<quint32>(*found);
}

QStringList ConceptSpace::parts(const QString &lowerCaseWord) const
{
    if (termOf(lowerCaseWord) || m_synsets.empty())
        return {lowerCaseWord};
    // A compound the database does not list ("payslip", "childminder")
    // means what its two listed words mean.
    for (qsizetype at = 3; at + 3 <= lowerCaseWord.size(); ++at) {
        const QString left = lowerCaseWord.left(at), right = lowerCaseWord.mid(at);
        if (!baseForms(left).isEmpty() && !baseForms(right).isEmpty() && termOf(left) && termOf(right))
            return {left, right};
    }
    return {lowerCaseWord};
}

double ConceptSpace::specificity(const QString &lowerCaseWord) const
{
    const QStringList words = parts(lowerCaseWord);
    double sum = 0;
    for (const QString &word : words) {
        const std::optional<quint32> term = termOf(word);
        sum += term ? double(m_termWeights[*term]) / std::log(double(m_synsets.size())) : 1.0;
    }
    return sum / double(words.size());
}

ConceptSpace::SenseCount ConceptSpace::senseCount(const QString &lowerCaseWord) const
{
    SenseCount out;
    for (const QString &word : parts(lowerCaseWord))
        for (const QString &form : baseForms(word)) {
            const Senses *senses = sensesOf(form);
            out.all += senses->total;
            out.nouns += senses->nouns;
        }
    return out;
}

void ConceptSpace::addContext(Context &out, const QString &word) const
{
    const std::optional<quint32> self = termOf(word);
    if (!self)
        return;
    // The definitions that use the word, and those of the word's own
    // senses, which say most about it.
    std::vector<std::pair<quint32, float>> documents;
    const quint32 first = m_termStart[*self], uses = m_termStart[*self + 1] - first;
    const quint32 step = std::max<quint32>(1, uses / quint32(definitionsRead));
    for (quint32 i = 0; i < uses; i += step)
        documents.emplace_back(m_termUses[first + i], 1.0f);
    for (const QString &form : baseForms(word))
        for (quint32 packed : sensesOf(form)->synsets | std::views::take(sensesOf(form)->count)) {
            // A sense's broader senses are defined in the words of its
            // field ("a dose of medicine" is a drug, "a drug" a medicine
            // used to treat disease), and count as much as its own.
            const quint32 synset = packed & 0xffffff;
            const float weight = ownDefinitionWeight / float(1 + (packed >> 24));
            documents.emplace_back(synset, weight);
            const Synset &s = m_synsets[synset];
            for (quint32 p = 0; p < s.pointers; ++p) {
                const Pointer &pointer = m_pointers[s.firstPointer + p];
                if (pointer.link == Link::broader && pointer.target < m_synsets.size())
                    documents.emplace_back(pointer.target, weight);
            }
        }
    for (const auto &[synset, weight] : documents) {
        const Synset &s = m_synsets[synset];
        for (quint32 t = 0; t < s.tokens; ++t) {
            const quint32 other = m_tokens[s.firstToken + t];
            if (other == *self)
                continue;
            const float w = weight * m_termWeights[other];
            const quint16 *signature = m_termSignatures.data() + size_t(other) * signatureLength;
            for (size_t i = 0; i < signatureLength; ++i)
                out[signature[i] & 0x7fffu] += (signature[i] & 0x8000u) ? -w : w;
        }
    }
}

ConceptSpace::Context ConceptSpace::context(const QString &lowerCaseWord) const
{
    Context out{};
    if (m_synsets.empty())
        return out;
    for (const QString &word : parts(lowerCaseWord))
        addContext(out, word);
    double squares = 0;
    for (float x : out)
        squares += double(x) * double(x);
    if (squares > 0) {
        const float scale = float(1 / std::sqrt(squares));
        for (float &x : out)
            x *= scale;
    }
    return out;
}

} // namespace velmora
