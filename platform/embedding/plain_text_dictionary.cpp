#include "platform/embedding/plain_text_dictionary.h"

#include "core/study/text_kit.h"
#include "platform/embedding/function_words.h"
#include "platform/embedding/in_slices.h"
#include "platform/embedding/word_tables.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>

namespace velmora {

// Gives `piece` each piece of `text` between `separator`s outside braces,
// brackets, parentheses and angle brackets, trimmed, empty ones left out.
template <typename Piece>
static void eachPiece(QByteArrayView text, char separator, Piece piece)
{
    int depth = 0;
    qsizetype from = 0;
    auto cut = [&](qsizetype to) {
        const QByteArrayView found = text.sliced(from, to - from).trimmed();
        if (!found.isEmpty())
            piece(found);
        from = to + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{' || c == '<')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0)
            --depth;
        else if (c == separator && depth == 0)
            cut(i);
    }
    cut(text.size());
}

static void collectPieces(QByteArrayView text, char separator, std::vector<QByteArrayView> &into)
{
    into.clear();
    eachPiece(text, separator, [&](QByteArrayView piece) { into.push_back(piece); });
}

// An alternative without what stands in braces, brackets, parentheses and
// angle brackets (word classes, remarks, labels, other spellings) or
// between slashes (abbreviations: "Sonntag /So/", "/km/h/"), its spaces
// single.
static QByteArray withoutRemarks(QByteArrayView alternative)
{
    QByteArray out;
    out.reserve(alternative.size());
    int depth = 0;
    for (qsizetype i = 0; i < alternative.size(); ++i) {
        const char c = alternative[i];
        if (c == '(' || c == '[' || c == '{' || c == '<') {
            ++depth;
            continue;
        }
        if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (c == '/' && (i == 0 || alternative[i - 1] == ' ')) {
            qsizetype close = i + 1;
            while (close < alternative.size()
                   && !(alternative[close] == '/' && (close + 1 == alternative.size() || alternative[close + 1] == ' ')))
                ++close;
            if (close < alternative.size()) {
                i = close;
                continue;
            }
        }
        if (c == ' ' && (out.isEmpty() || out.endsWith(' ')))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

// Whether a token of a German alternative only stands for the persons or
// objects of a verb ("etw. bezahlen", "sich erholen", "er/sie zahlt",
// "er/sie hat/hatte gezahlt").
static bool isStandIn(QByteArrayView token)
{
    static const QByteArrayView standIns[] = {"sich", "etw.", "etw", "jdn.", "jdm.", "jds.", "jd.", "ich",
                                              "du",   "er",   "sie", "es",   "wir",  "ihr",  "man", "hat",
                                              "hatte", "ist", "war", "habe", "hast", "haben", "sind", "wird",
                                              "wurde", "bin"};
    bool out = true;
    eachPiece(token, '/', [&](QByteArrayView part) {
        out = out && std::find(std::begin(standIns), std::end(standIns), part) != std::end(standIns);
    });
    return out;
}

// The one word a German alternative is, without the stand-ins for the
// persons and objects of a verb; empty for a phrase.
static QByteArray oneWord(QByteArrayView plain)
{
    QByteArrayView word;
    int words = 0;
    eachPiece(plain, ' ', [&](QByteArrayView token) {
        if (!isStandIn(token)) {
            word = token;
            ++words;
        }
    });
    if (words != 1)
        return {};
    const QByteArray out = word.toByteArray();
    // Word pairs ("Zahlen/Wörter"), abbreviations and ellipses are no forms
    // a text holds.
    if (out.contains('/') || out.contains('.') || out.contains("\xe2\x80\xa6"))
        return {};
    const bool letter = std::any_of(out.cbegin(), out.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || quint8(c) >= 0x80;
    });
    return letter ? out : QByteArray();
}

// The placeholders of the English side ("to pay sb. sth."), which are no
// content of a translation.
static bool isPlaceholder(QByteArrayView word)
{
    static const QByteArrayView placeholders[] = {"sb",        "sth",       "one's",     "oneself", "somebody",
                                                  "something", "someone",   "sb's",      "sth's",   "someone's"};
    return std::find(std::begin(placeholders), std::end(placeholders), word) != std::end(placeholders);
}

static bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of an English alternative but its placeholders, lower case,
// in order; each given to `take`. Most are ASCII, read without decoding.
template <typename Take>
static void eachEnglishWord(const QByteArray &plain, Take take)
{
    auto keep = [&](QByteArray word) {
        while (word.endsWith('\''))
            word.chop(1);
        if (word.size() > 1 && !isPlaceholder(word))
            take(word);
    };
    const bool ascii = std::all_of(plain.cbegin(), plain.cend(), [](char c) { return quint8(c) < 0x80; });
    if (ascii) {
        qsizetype from = -1;
        for (qsizetype i = 0; i <= plain.size(); ++i) {
            const char c = i < plain.size() ? plain[i] : ' ';
            const bool inWord = isAsciiLetter(c) || (from >= 0 && c == '\'');
            if (inWord && from < 0)
                from = i;
            else if (!inWord && from >= 0) {
                keep(plain.sliced(from, i - from).toLower());
                from = -1;
            }
        }
        return;
    }
    QString text = QString::fromUtf8(plain);
    text.replace(QChar(0x2019), QLatin1Char('\''));
    qsizetype from = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text[i] : QChar(u' ');
        const bool inWord = c.isLetter() || (from >= 0 && c == u'\'');
        if (inWord && from < 0)
            from = i;
        else if (!inWord && from >= 0) {
            keep(TextKit::toLower(QStringView(text).sliced(from, i - from)).toUtf8());
            from = -1;
        }
    }
}

// A German form in lower case; most are ASCII.
static QByteArray lowerForm(const QByteArray &form, bool *capital)
{
    if (std::all_of(form.cbegin(), form.cend(), [](char c) { return quint8(c) < 0x80; })) {
        *capital = form.front() >= 'A' && form.front() <= 'Z';
        return form.toLower();
    }
    const QString spelled = QString::fromUtf8(form);
    *capital = spelled.front().isUpper();
    return TextKit::toLower(spelled).toUtf8();
}

namespace {

// The sense read for a form in one spelling: a form is best read where it
// heads its own line, then where it is among its line's first
// alternatives, then in later sub-entries (inflections, compounds,
// phrases); within a rank, in the earlier line.
struct Chosen {
    quint32 rank = std::numeric_limits<quint32>::max();
    quint32 sense = 0;

    void offer(quint32 offeredRank, quint32 offeredSense)
    {
        if (offeredRank < rank) {
            rank = offeredRank;
            sense = offeredSense;
        }
    }
    bool any() const { return rank != std::numeric_limits<quint32>::max(); }
};

struct Form {
    quint64 key = 0;
    // Lower case first, then a capital.
    Chosen spellings[2];
};

// What one run of lines holds: its English words, its senses (each a run
// of word numbers in `senseWords`, from `senseStarts`) and its forms, each
// with its best sense in each spelling, all numbered within the run.
struct Part {
    std::vector<QByteArray> vocabulary;
    std::vector<quint32> senseStarts;
    std::vector<quint32> senseWords;
    std::vector<Form> forms;
};

Part readLines(QByteArrayView text, const QSet<QString> *functionWords)
{
    Part out;
    std::unordered_map<quint64, quint32> formNumbers;
    std::unordered_map<quint64, quint32> vocabulary;
    // Whether each word of the vocabulary says something of a meaning.
    std::vector<bool> content;
    std::vector<QByteArrayView> german;
    std::vector<QByteArrayView> english;
    std::vector<QByteArray> germanForms;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        const qsizetype sides = line.indexOf(" :: ");
        if (line.startsWith('#') || sides <= 0)
            continue;
        collectPieces(line.first(sides), '|', german);
        collectPieces(line.sliced(sides + 4), '|', english);
        // The two sides' sub-entries answer each other only when there are
        // as many of each; otherwise only the first pair is sure.
        const size_t pairs = german.size() == english.size() ? german.size() : std::min<size_t>(1, german.size());
        for (size_t s = 0; s < pairs && s < english.size(); ++s) {
            germanForms.clear();
            eachPiece(german[s], ';', [&](QByteArrayView alternative) {
                germanForms.push_back(oneWord(withoutRemarks(alternative)));
            });
            if (std::all_of(germanForms.cbegin(), germanForms.cend(), [](const QByteArray &w) { return w.isEmpty(); }))
                continue;
            const quint32 start = quint32(out.senseWords.size());
            int alternatives = 0;
            eachPiece(english[s], ';', [&](QByteArrayView alternative) {
                if (alternatives++ >= PlainTextDictionary::alternativesRead)
                    return;
                eachEnglishWord(withoutRemarks(alternative), [&](const QByteArray &word) {
                    const auto [number, added] = vocabulary.try_emplace(TranslationTable::key(word), quint32(out.vocabulary.size()));
                    if (added) {
                        out.vocabulary.push_back(word);
                        content.push_back(!functionWords || !functionWords->contains(QString::fromUtf8(word)));
                    }
                    if (content[number->second]
                        && std::find(out.senseWords.begin() + std::ptrdiff_t(start), out.senseWords.end(),
                                     number->second)
                            == out.senseWords.end())
                        out.senseWords.push_back(number->second);
                });
            });
            if (out.senseWords.size() == start)
                continue;
            const quint32 sense = quint32(out.senseStarts.size());
            out.senseStarts.push_back(start);
            for (size_t w = 0; w < germanForms.size(); ++w) {
                if (germanForms[w].isEmpty())
                    continue;
                bool capital = false;
                const quint64 key = TranslationTable::key(lowerForm(germanForms[w], &capital));
                const auto [number, added] = formNumbers.try_emplace(key, quint32(out.forms.size()));
                if (added)
                    out.forms.push_back({key, {}});
                const quint32 rank = s > 0 ? 2 : (w == 0 ? 0 : 1);
                out.forms[number->second].spellings[capital ? 1 : 0].offer(rank, sense);
            }
        }
    }
    out.senseStarts.push_back(quint32(out.senseWords.size()));
    return out;
}

} // namespace

PlainTextDictionary::PlainTextDictionary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    file.close();

    // Runs of whole lines read side by side, then put together in the
    // file's order, so that the earlier line still wins a tie.
    const size_t readers =
        std::clamp<size_t>(size_t(std::max(1u, std::thread::hardware_concurrency())), 1, maxReaders);
    std::vector<qsizetype> bounds{0};
    for (size_t r = 1; r < readers; ++r) {
        const qsizetype newline = text.indexOf('\n', qsizetype(size_t(text.size()) * r / readers));
        bounds.push_back(newline < 0 ? text.size() : std::max(newline + 1, bounds.back()));
    }
    bounds.push_back(text.size());
    const QSet<QString> *functionWords = FunctionWords::list(QStringLiteral("en"));
    std::vector<Part> parts(readers);
    inSlices(qsizetype(readers), 1, [&](qsizetype begin, qsizetype end) {
        for (auto r = size_t(begin); r < size_t(end); ++r)
            parts[r] = readLines(QByteArrayView(text).sliced(bounds[r], bounds[r + 1] - bounds[r]), functionWords);
    });

    std::unordered_map<quint64, quint32> vocabulary;
    std::unordered_map<quint64, quint32> formNumbers;
    formNumbers.reserve(1 << 20);
    std::vector<Form> forms;
    std::vector<quint32> senseStarts;
    std::vector<quint32> senseWords;
    for (Part &part : parts) {
        std::vector<quint32> numbers;
        numbers.reserve(part.vocabulary.size());
        for (const QByteArray &word : part.vocabulary) {
            const auto [number, added] = vocabulary.try_emplace(TranslationTable::key(word), quint32(m_table.vocabulary().size()));
            if (added)
                m_table.vocabulary().append(QString::fromUtf8(word));
            numbers.push_back(number->second);
        }
        const quint32 firstSense = quint32(senseStarts.size());
        for (size_t sense = 0; sense + 1 < part.senseStarts.size(); ++sense) {
            senseStarts.push_back(quint32(senseWords.size()));
            for (quint32 w = part.senseStarts[sense]; w < part.senseStarts[sense + 1]; ++w)
                senseWords.push_back(numbers[part.senseWords[w]]);
        }
        for (const Form &form : part.forms) {
            const auto [number, added] = formNumbers.try_emplace(form.key, quint32(forms.size()));
            if (added)
                forms.push_back({form.key, {}});
            for (int spelling = 0; spelling < 2; ++spelling)
                if (form.spellings[spelling].any())
                    forms[number->second].spellings[spelling].offer(form.spellings[spelling].rank,
                                                                    firstSense + form.spellings[spelling].sense);
        }
        part = {};
    }
    formNumbers = {};
    vocabulary = {};
    senseStarts.push_back(quint32(senseWords.size()));

    for (const Form &form : forms) {
        m_table.begin(form.key);
        for (const Chosen &chosen : form.spellings)
            if (chosen.any())
                for (quint32 w = senseStarts[chosen.sense]; w < senseStarts[chosen.sense + 1]; ++w)
                    m_table.add(senseWords[w]);
        m_table.end();
    }
    m_table.finish();
}

static const QHash<QString, QStringList> &dictionaryNames()
{
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("de"), {"de-en"}},
    };
    return names;
}

bool PlainTextDictionary::mayTranslate(const QString &primary)
{
    return dictionaryNames().contains(primary);
}

const PlainTextDictionary *PlainTextDictionary::forLanguage(const QString &primary)
{
    return WordTables::firstInstalled<PlainTextDictionary>(primary, dictionaryNames(), [](const QString &name) {
        return std::make_shared<const PlainTextDictionary>(QStringLiteral("/usr/share/trans/") + name);
    });
}

QStringList PlainTextDictionary::translations(const QString &lowerCaseWord) const
{
    return m_table.translations(lowerCaseWord);
}

} // namespace velmora
