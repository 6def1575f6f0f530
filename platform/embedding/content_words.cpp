#include "platform/embedding/content_words.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "platform/embedding/compound_words.h"
#include "platform/embedding/function_words.h"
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

static bool hasLetter(QStringView word)
{
    for (char32_t scalar : word.toUcs4())
        if (TextKit::isAlphabetic(scalar))
            return true;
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

// Remembered per thread, as stemming goes through UTF-8 both ways.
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

// What such a word adds; nothing for a function word.
static const Reading &readWord(QString &word, const QString &primary, sb_stemmer *stem,
                               const QSet<QString> *functionWords)
{
    static const Reading none;
    if (!cleared(word, primary, functionWords))
        return none;
    return WordTables::remembered<Reading, Reading>(primary, word,
                                                    [&] { return reading(word, primary, stem, functionWords); });
}

ContentWords::Analysis ContentWords::analyse(QStringView text, const QString &language)
{
    const QString primary = primaryLanguage(language);
    sb_stemmer *stem = isCJKLanguage(primary) ? nullptr : stemmer(primary);
    const QSet<QString> *functionWords = FunctionWords::list(primary);
    Analysis out;
    out.isCJK = Normalised::holdsCJK(text);
    for (const TextRange &range : TextKit::words(text)) {
        const QStringView piece = text.sliced(range.start, range.length());
        // Numbers carry no topic of their own.
        if (!hasLetter(piece))
            continue;
        QString word = lowerCase(piece);
        if (out.isCJK && Normalised::holdsCJK(word)) {
            if (!functionWords || !functionWords->contains(word)) {
                out.words.append(word);
                out.lemmas.append(word);
            }
            continue;
        }
        const Reading &read = readWord(word, primary, stem, functionWords);
        out.words.append(read.words);
        out.lemmas.append(read.lemmas);
    }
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
