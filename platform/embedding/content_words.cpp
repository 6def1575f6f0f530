#include "platform/embedding/content_words.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "platform/embedding/compound_words.h"
#include "platform/embedding/function_words.h"
#include "platform/embedding/in_slices.h"
#include "platform/embedding/word_tables.h"

#include <QHash>

#include <libstemmer.h>

#include <memory>

namespace velmora {

QString ContentWords::primaryLanguage(const QString &language)
{
    qsizetype end = 0;
    while (end < language.size() && language[end] != u'-' && language[end] != u'_')
        ++end;
    return language.left(end).toLower();
}

bool ContentWords::isCJKLanguage(const QString &primary)
{
    return primary == u"ja" || primary == u"zh" || primary == u"ko" || primary == u"yue";
}

struct StemmerCloser {
    void operator()(sb_stemmer *stemmer) const { sb_stemmer_delete(stemmer); }
};

// A stemmer keeps its work area inside it, so each thread has its own.
static sb_stemmer *stemmer(const QString &primary)
{
    thread_local QHash<QString, std::shared_ptr<sb_stemmer>> opened;
    const auto it = opened.constFind(primary);
    if (it != opened.cend())
        return it->get();
    // libstemmer knows its languages by two- and three-letter codes too.
    std::shared_ptr<sb_stemmer> made(primary.isEmpty() ? nullptr : sb_stemmer_new(primary.toLatin1().constData(), "UTF_8"),
                                     StemmerCloser());
    opened.insert(primary, made);
    return made.get();
}

bool ContentWords::hasStemmer(const QString &primary)
{
    return !isCJKLanguage(primary) && stemmer(primary) != nullptr;
}

// English past forms that a stemmer leaves alone, taken back to the verb
// ("paid" to "pay") so that they meet the other forms of the word.
static const QHash<QString, QString> &englishIrregulars()
{
    static const QHash<QString, QString> table = [] {
        const char *const pairs =
            "said say told tell made make thought think knew know known know felt feel went go gone go "
            "got get gotten get came come took take taken take gave give given give found find "
            "left leave kept keep paid pay bought buy brought bring sold sell spent spend sent send "
            "built build lost lose meant mean met meet ran run saw see seen see sat sit stood stand "
            "understood understand wrote write written write spoke speak spoken speak began begin "
            "begun begin broke break broken break chose choose chosen choose drove drive driven drive "
            "ate eat eaten eat fell fall fallen fall flew fly grew grow grown grow held hold heard hear "
            "hurt hurt lent lend let let lay lie led lead slept sleep taught teach woke wake worn wear "
            "wore wear won win children child men man women woman feet foot teeth tooth mice mouse";
        const QStringList words = QString::fromLatin1(pairs).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QHash<QString, QString> out;
        for (qsizetype i = 0; i + 1 < words.size(); i += 2)
            out.insert(words[i], words[i + 1]);
        return out;
    }();
    return table;
}

// Read unit by unit rather than converted whole: it runs for every word of
// every text. A lone surrogate is no letter.
static bool hasLetter(QStringView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar unit = word[i];
        char32_t scalar = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate())
            scalar = QChar::surrogateToUcs4(unit, word[++i]);
        else if (unit.isSurrogate())
            continue;
        if (TextKit::isAlphabetic(scalar))
            return true;
    }
    return false;
}

static QString stemmed(sb_stemmer *stem, const QString &word)
{
    const QByteArray utf8 = word.toUtf8();
    const sb_symbol *result =
        sb_stemmer_stem(stem, reinterpret_cast<const sb_symbol *>(utf8.constData()), int(utf8.size()));
    return result ? QString::fromUtf8(reinterpret_cast<const char *>(result), sb_stemmer_length(stem)) : word;
}

// Most words of most transcripts are ASCII, whose lower case needs no ICU.
static QString lowerCase(QStringView word)
{
    QString out(word.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t unit = word[i].unicode();
        if (unit >= 0x80)
            return TextKit::toLower(word);
        to[i] = QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit);
    }
    return out;
}

// What one content word adds: itself and its lemma, then, for a compound,
// each part and its lemma; nothing for a spelled-out number.
struct Reading {
    QStringList words;
    QStringList lemmas;
};

static Reading reading(const QString &word, const QString &primary, sb_stemmer *stem,
                       const QSet<QString> *functionWords)
{
    Reading out;
    if (FunctionWords::isNumber(primary, word))
        return out;
    const QString base = primary == u"en" ? englishIrregulars().value(word, word) : word;
    out.words.append(word);
    out.lemmas.append(stem ? stemmed(stem, base) : base);
    const CompoundWords *compounds = CompoundWords::forLanguage(primary);
    for (const QString &part : compounds ? compounds->parts(word) : QStringList()) {
        if (functionWords && functionWords->contains(part))
            continue;
        out.words.append(part);
        out.lemmas.append(stem ? stemmed(stem, part) : part);
    }
    return out;
}

// Takes an elision off a lower-case word of a text that is not CJK; false
// when nothing is left or it is a function word.
static bool cleared(QString &word, const QString &primary, const QSet<QString> *functionWords)
{
    word.replace(QChar(0x2019), QLatin1Char('\''));
    const qsizetype apostrophe = word.indexOf(QLatin1Char('\''));
    if (apostrophe > 0 && FunctionWords::isElision(primary, word.left(apostrophe)))
        word = word.mid(apostrophe + 1);
    return !word.isEmpty() && !(functionWords && functionWords->contains(word));
}

// A content word of a text, lower case, before its reading: a CJK word as
// it stands, any other cleared of its elision.
struct Token {
    QString word;
    bool cjk = false;
};

// The content words of a text, function words and numbers left out.
static std::vector<Token> tokensOf(QStringView text, const QString &primary, const QSet<QString> *functionWords,
                                   bool isCJK)
{
    std::vector<Token> out;
    const QList<TextRange> ranges = TextKit::words(text);
    out.reserve(size_t(ranges.size()));
    for (const TextRange &range : ranges) {
        const QStringView piece = text.sliced(range.start, range.length());
        // Numbers carry no topic of their own.
        if (!hasLetter(piece))
            continue;
        QString word = lowerCase(piece);
        if (isCJK && Normalised::holdsCJK(word)) {
            if (!functionWords || !functionWords->contains(word))
                out.push_back({std::move(word), true});
            continue;
        }
        if (cleared(word, primary, functionWords))
            out.push_back({std::move(word), false});
    }
    return out;
}

// A text's analysis from its tokens, `readingOf` giving the reading of each
// word that is not CJK.
template <typename ReadingOf>
static ContentWords::Analysis analysisOf(const std::vector<Token> &tokens, bool isCJK, ReadingOf readingOf)
{
    ContentWords::Analysis out;
    out.isCJK = isCJK;
    out.words.reserve(qsizetype(tokens.size()));
    out.lemmas.reserve(qsizetype(tokens.size()));
    for (const Token &token : tokens) {
        if (token.cjk) {
            out.words.append(token.word);
            out.lemmas.append(token.word);
            continue;
        }
        const Reading &read = readingOf(token.word);
        out.words.append(read.words);
        out.lemmas.append(read.lemmas);
    }
    return out;
}

// Adds to the calling thread's memory the readings of the tokens it lacks,
// worked out side by side when there are many; gives the memory, which
// other threads may read until this thread changes it.
static const QHash<QString, Reading> &readingsOf(const std::vector<std::vector<Token>> &texts, const QString &primary,
                                                 const QSet<QString> *functionWords)
{
    QHash<QString, Reading> &memory = WordTables::memory<Reading, Reading>(primary);
    QSet<QString> seen;
    std::vector<QString> lacking;
    for (const std::vector<Token> &tokens : texts)
        for (const Token &token : tokens)
            if (!token.cjk && !memory.contains(token.word) && !seen.contains(token.word)) {
                seen.insert(token.word);
                lacking.push_back(token.word);
            }
    std::vector<Reading> worked(lacking.size());
    inSlices(qsizetype(lacking.size()), 64, [&](qsizetype begin, qsizetype end) {
        // Stemmers are per thread.
        sb_stemmer *stem = ContentWords::isCJKLanguage(primary) ? nullptr : stemmer(primary);
        for (qsizetype i = begin; i < end; ++i)
            worked[size_t(i)] = reading(lacking[size_t(i)], primary, stem, functionWords);
    });
    for (size_t i = 0; i < lacking.size(); ++i)
        memory.insert(lacking[i], std::move(worked[i]));
    return memory;
}

ContentWords::Analysis ContentWords::analyse(QStringView text, const QString &language)
{
    const QString primary = primaryLanguage(language);
    const QSet<QString> *functionWords = FunctionWords::list(primary);
    sb_stemmer *stem = isCJKLanguage(primary) ? nullptr : stemmer(primary);
    // Remembered per thread, as stemming goes through UTF-8 both ways.
    QHash<QString, Reading> &memory = WordTables::memory<Reading, Reading>(primary);
    const bool isCJK = Normalised::holdsCJK(text);
    return analysisOf(tokensOf(text, primary, functionWords, isCJK), isCJK, [&](const QString &word) -> const Reading & {
        auto it = memory.constFind(word);
        if (it == memory.cend())
            it = memory.insert(word, reading(word, primary, stem, functionWords));
        return *it;
    });
}

QList<ContentWords::Analysis> ContentWords::analyseAll(const QStringList &texts, const QString &language)
{
    const QString primary = primaryLanguage(language);
    const QSet<QString> *functionWords = FunctionWords::list(primary);
    QList<Analysis> out(texts.size());
    Analysis *into = out.data();
    std::vector<std::vector<Token>> tokens(size_t(texts.size()));
    inSlices(texts.size(), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            into[i].isCJK = Normalised::holdsCJK(texts[i]);
            tokens[size_t(i)] = tokensOf(texts[i], primary, functionWords, into[i].isCJK);
        }
    });
    const QHash<QString, Reading> &readings = readingsOf(tokens, primary, functionWords);
    inSlices(texts.size(), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            into[i] = analysisOf(tokens[size_t(i)], into[i].isCJK,
                                 [&](const QString &word) -> const Reading & { return *readings.constFind(word); });
    });
    return out;
}

QStringList ContentWords::wordLemmas(const QString &lowerCaseWord, const QString &language)
{
    const QString primary = primaryLanguage(language);
    if (isCJKLanguage(primary) || !hasLetter(lowerCaseWord))
        return lemmas(lowerCaseWord, language);
    // Not remembered: its callers look each word up once.
    QString word = lowerCaseWord;
    const QSet<QString> *functionWords = FunctionWords::list(primary);
    if (!cleared(word, primary, functionWords))
        return {};
    return reading(word, primary, stemmer(primary), functionWords).lemmas;
}

QStringList ContentWords::lemmas(QStringView text, const QString &language)
{
    return analyse(text, language).lemmas;
}

} // namespace velmora
