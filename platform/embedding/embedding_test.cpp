/*
 * These tests run the on-device language tools on small inputs and compare the results with values
 * written out by hand. They work from the bottom up: stems and content words, compound splitting,
 * the thesaurus and the translation dictionary come first, then the sentence vectors. Most tests
 * walk a table of cases, each under a trace that names the case. Word lists come from fixtures,
 * while the dictionary's files are built in memory and written to a temporary folder in three
 * forms. The vector tests ask for unit or zero length, for closeness by topic, and for the same
 * numbers on every thread.
 */
#include "core/engines/clustering.h"
#include "core/test_support/test_paths.h"
#include "platform/embedding/compound_words.h"
#include "platform/embedding/content_words.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/embedding/on_device_lemmatiser.h"
#include "platform/embedding/thesaurus.h"
#include "platform/embedding/translation_dictionary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <thread>

namespace velmora {
namespace {

// For vectors of unit length this is their cosine; of a vector with itself it is the squared
// length, so 1 means unit length and 0 the zero vector. The loop runs over the size of `a`, so `b`
// must be at least as long.
double dot(const SentenceEmbedder::Vector &a, const SentenceEmbedder::Vector &b)
{
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

TEST(OnDeviceLemmatiserTest, StemsContentWordsPerLanguage)
{
    // The tags come both bare ("en") and with a region ("en-GB", "pt-BR", "zh-TW"); a region must
    // not stop the language's rules from being applied.
    const struct {
        const char *language;
        QString text;
        QStringList lemmas;
    } cases[] = {
        {"en", "The landlords kept raising the rents; we couldn't pay and said so.",
         {"landlord", "raise", "rent", "pay"}},
        // Fillers, hedges and spelled-out numbers say nothing of the topic.
        {"en", "Um, like, honestly, you know, I mean, it's, it's eleven forty an hour, basically.", {"hour"}},
        {"en", "Two hundred and forty a month for the gas, twenty-two last year.", {"month", "gas", "last", "year"}},
        {"de", QStringLiteral("Ähm, also, das sind halt irgendwie dreiundvierzig Euro, sozusagen."), {"euro"}},
        // The words researchers ask with carry no topic either.
        {"de", QStringLiteral("Wie erleben die Befragten die Pflege, was erzählen die Leute, welche Erfahrungen?"),
         {"pfleg"}},
        {"en-GB", QStringLiteral("I\u2019m waiting, she waits, they waited 3 times."), {"wait", "wait", "wait", "time"}},
        // Words as the lexical database lists them: what was paid for is not
        // the pay, and a word it does not know keeps its stem.
        {"en", "The manager paid for the shopping; she waited, payslips, lives, times, gas.",
         {"manager", "paid", "shop", "wait", "payslip", "life", "time", "gas"}},
        {"de", QStringLiteral("Die Vermieter haben die Mieten immer wieder erh\u00F6ht."), {"vermiet", "miet", "erhoht"}},
        {"fr", QStringLiteral("Les propri\u00E9taires augmentaient les loyers de l\u2019appartement."),
         {QStringLiteral("propri\u00E9tair"), "augment", "loyer", "appart"}},
        {"es", QStringLiteral("Los propietarios sub\u00EDan los alquileres."), {"propietari", "sub", "alquiler"}},
        {"it", "I proprietari aumentavano gli affitti dell'appartamento.",
         {"proprietar", "aument", "affitt", "appart"}},
        {"pt-BR", QStringLiteral("Os propriet\u00E1rios aumentavam os alugu\u00E9is."),
         {QStringLiteral("propriet\u00E1ri"), "aument", "alug"}},
        {"ja", QStringLiteral("\u5BB6\u8CC3\u304C\u6BCE\u5E74\u4E0A\u304C\u308B"),
         {QStringLiteral("\u5BB6\u8CC3"), QStringLiteral("\u6BCE\u5E74"), QStringLiteral("\u4E0A\u304C\u308B")}},
        {"zh-TW", QStringLiteral("\u623F\u79DF\u6BCF\u5E74\u90FD\u5728\u4E0A\u6DA8"),
         {QStringLiteral("\u623F\u79DF"), QStringLiteral("\u6BCF\u5E74"), QStringLiteral("\u90FD\u5728"),
          QStringLiteral("\u4E0A\u6DA8")}},
        // No stemmer: the words as written, lower case.
        {"zz", "Some Words here", {"some", "words", "here"}},
    };
    const OnDeviceLemmatiser lemmatiser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // Comparing whole lists checks order and repeats as well as the words: "waiting", "waits"
        // and "waited" must give "wait" three times, in the order of the text, and the numeral 3
        // must give nothing.
        EXPECT_EQ(lemmatiser.lemmas(c.text, QString::fromLatin1(c.language)), c.lemmas);
    }
}

// A long list is read side by side, its new words worked out apart from the
// thread that remembers them; each text must read as it does alone.
TEST(ContentWordsTest, ReadsALongListAsItReadsEachText)
{
    const struct {
        const char *language;
        QStringList sentences;
    } cases[] = {
        {"en", {"The landlords kept raising the rents.", "Um, like, honestly, it's eleven forty an hour.",
                "He paid the childminder on Fridays."}},
        {"de", {QStringLiteral("Die Kurzzeitpflege war voll, ähm, halt."), QStringLiteral("Die Miete ist gestiegen."),
                QStringLiteral("Dreiundvierzig Stunden im Pflegedienst.")}},
        {"fr", {QStringLiteral("L'augmentation du loyer."), QStringLiteral("Le propriétaire ne répond pas.")}},
        {"ja", {QStringLiteral("\u5BB6\u8CC3\u304C\u9AD8\u304F\u306A\u3063\u305F rent"),
                QStringLiteral("\u5B66\u6821\u306E\u5BBF\u984C")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        QStringList texts;
        // The suffix runs from w0 to w96 while the sentences rotate, which mixes unseen words with
        // repeated ones. With three sentences there are 3 * 97 = 291 different texts, so text 291
        // is text 0 again and the list holds each text at least twice.
        for (qsizetype i = 0; i < 600; ++i)
            texts.append(c.sentences[i % c.sentences.size()] + QStringLiteral(" w") + QString::number(i % 97));
        // On a thread of its own, whose memory holds none of the words yet.
        QList<ContentWords::Analysis> all;
        // Joining at once keeps the captured references valid and makes sure `all` is complete
        // before this thread reads it.
        std::thread([&] { all = ContentWords::analyseAll(texts, language); }).join();
        // The loop below indexes `all` by the position in `texts`, so a shorter result has to end
        // the test before that.
        ASSERT_EQ(all.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // These single calls run on the test's own thread, so they share no per-thread memory
            // with the list read above.
            const ContentWords::Analysis alone = ContentWords::analyse(texts[i], language);
            ASSERT_EQ(all[i].words, alone.words) << i;
            ASSERT_EQ(all[i].lemmas, alone.lemmas) << i;
            ASSERT_EQ(all[i].isCJK, alone.isCJK) << i;
        }
    }
}

// Only the path is put together, so the tests can also pass names such as "no_such_list.dic" to
// see how a class behaves without its file.
QString fixture(const char *name)
{
    return testing_support::fixturePath(QStringLiteral("platform/embedding/testdata/") + QString::fromLatin1(name));
}

TEST(CompoundWordsTest, SplitsCompoundsOfKnownWords)
{
    const CompoundWords words(fixture("compound_words.dic"));
    // An empty list would split nothing, and the cases below that expect no parts would then pass
    // without testing anything.
    ASSERT_FALSE(words.isEmpty());
    // Where a word is split, its parts written one after another give the word back: "gehalts"
    // keeps its joining s, and "gehalts" + "erhöhungen" is the whole of "gehaltserhöhungen". An
    // empty list of parts means that the word is left whole, whatever the reason.
    const struct {
        const char *word;
        QStringList parts;
    } cases[] = {
        {"kurzzeitpflege", {"kurz", "zeit", "pflege"}},
        {"pflegedienst", {"pflege", "dienst"}},
        // A joining s and an inflected last part.
        {"gehaltserhöhungen", {"gehalts", QStringLiteral("erhöhungen")}},
        {"pflegedienste", {"pflege", "dienste"}},
        // A known word that is no compound, an unknown part, a short word.
        {"pflege", {}},
        {"pflegewohnung", {}},
        {"zeitkurz", {"zeit", "kurz"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        // The words hold umlauts, which take two bytes in UTF-8; read as Latin-1 they would become
        // other words.
        EXPECT_EQ(words.parts(QString::fromUtf8(c.word)), c.parts);
    }
    // Without its file the list splits nothing, not even a word that the fixture's list splits
    // above.
    EXPECT_TRUE(CompoundWords(fixture("no_such_list.dic")).parts(QStringLiteral("kurzzeitpflege")).isEmpty());
}

TEST(ThesaurusTest, GivesOneWordTermsOfTheFirstSenses)
{
    const Thesaurus thesaurus(fixture("thesaurus.idx"), fixture("thesaurus.dat"));
    ASSERT_FALSE(thesaurus.isEmpty());
    // The comparison covers the order too, so the terms must come in this sequence and not merely
    // be present.
    EXPECT_EQ(thesaurus.related(QStringLiteral("salary")), QStringList({"wage", "pay", "earnings", "remuneration"}));
    // Phrases, terms with a note (broader, related, opposite) and the third
    // sense are left out.
    EXPECT_EQ(thesaurus.related(QStringLiteral("nursery")), QStringList({"greenhouse"}));
    EXPECT_EQ(thesaurus.related(QStringLiteral("poor")), QStringList({"needy"}));
    EXPECT_TRUE(thesaurus.related(QStringLiteral("rent")).isEmpty());
    // With neither file the thesaurus can still be built and asked; it reports itself empty and
    // gives no terms, even for a word that has some above.
    const Thesaurus missing(fixture("none.idx"), fixture("none.dat"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.related(QStringLiteral("salary")).isEmpty());
}

// A small dictionary in the dictd form: the entries, and an index naming
// each one's headword, offset and length in base 64.
struct DictionaryFiles {
    // Offsets and lengths count bytes of `entries` as it stands uncompressed, which is why one
    // index can serve the plain and the compressed forms alike.
    QByteArray index;
    QByteArray entries;
};

// This writes a number in base 64 digits, the highest first and without padding; it is not the
// Base64 coding of bytes. For 100 the remainder 36 gives "k", then 100 / 64 = 1 puts "B" in front:
// "Bk". `n` must not be negative, as the remainder is used as an index.
QByteArray base64Number(qsizetype n)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    // The body runs before the test so that 0 becomes "A" and not an empty field; the first
    // entry's offset needs this.
    do {
        out.prepend(digits[n % 64]);
        n /= 64;
    } while (n > 0);
    return out;
}

DictionaryFiles dictionaryFiles()
{
    // The order matters: headwords that occur more than once, such as "miete", are told apart only
    // by which sense comes first. Index headwords are in lower case, and the entry's own text
    // keeps the capital that separates "Zahlen" from "zahlen". The literal is broken before "apt"
    // because a hex escape would otherwise take in the "a" as a further digit.
    const struct {
        const char *headword;
        const char *entry;
    } entries[] = {
        {"00-database-info", "00-database-info\nA dictionary for the tests\n"},
        {"miete", "Miete /m\xcb\x88i\xcb\x90t\xc9\x99/ <fem, n, sg>\nrental <n>, rental fee <n>\n   Synonyms: {Mietpreis}\n\n"},
        {"wohnung", "Wohnung <fem, n, sg>\nflat <n> [Br.] , apartment <n> [Am.] apt.,  /\xcb\x88" "apt/\n"
                    "      \"eine Wohnung suchen\"  - look for a flat\n"},
        {"miete", "Miete <fem, n, sg>\nrent <n>\n      \"die Mieten erh\xc3\xb6hen\"  - raise rents\n"},
        {"kita", "Kita <fem, n, sg>\n [Dt.] day nursery <n>, daycare facility for children <n>\n"},
        {"miete", "Miete <fem, n, sg>\n [agr.] clamp <n>, stack <n>\n"},
        {"miete", "Miete <fem, n, sg>\nhire <n> (of sth.)\n"},
        {"eine wohnung suchen", "eine Wohnung suchen\nlook for a flat\n"},
        {"gehalt", "Gehalt <neut, n, sg>\npay-off <n>, salary <n>, pay <n>\n"},
        {"zahlen", "Zahlen <pl>\nnumbers\n"},
        {"zahlen", "Zahlen <pl>\nfigures\n"},
        {"zahlen", "zahlen <v, trans>\npay <v>\n"},
        {"\xc3\xa4rzte", "\xc3\x84rzte <pl>\ndoctors\n"},
        {"\xc3\xa4rzte", "\xc3\x84rzte <pl>\nphysicians\n"},
    };
    DictionaryFiles out;
    for (const auto &e : entries) {
        // The offset is the size of `entries` before this entry is added, so the index line has to
        // be written first. The first entry is 44 bytes long and gets offset "A" and length "s";
        // the second then starts at "s". `qstrlen` counts bytes, so an accented letter counts as
        // two.
        out.index += QByteArray(e.headword) + '\t' + base64Number(out.entries.size()) + '\t'
                     + base64Number(qsizetype(qstrlen(e.entry))) + '\n';
        out.entries += e.entry;
    }
    // A line that is no entry is passed over.
    out.index += "broken\t!!\tB\n";
    return out;
}

QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer around the data by
    // itself.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound depends on the stream's settings, so it is asked for after the set-up. A buffer of
    // that size lets a single `deflate` call with `Z_FINISH` take everything.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    // zlib declares its input pointer without const but does not write through it, so casting the
    // const away leaves `data` unchanged.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The bound is usually more than is needed; without the cut the file would end in stray zero
    // bytes.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The low byte goes first: 300, which is 0x012C, is written as 2C 01. Only the lower 16 bits are
// kept, so values must stay below 65536.
void appendLittleEndian16(QByteArray &to, qsizetype value)
{
    to.append(char(value & 0xff));
    to.append(char((value >> 8) & 0xff));
}

// Compressed in chunks of `chunkLength` bytes, each flushed so that it
// inflates on its own, their sizes listed in the header's "RA" field.
QByteArray dictzipped(const QByteArray &data, qsizetype chunkLength)
{
    z_stream stream{};
    // Negative window bits ask for bare deflate data. The header with its extra field and the
    // trailer are put together by hand below, so zlib must not add its own.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray body;
    QList<qsizetype> sizes;
    for (qsizetype at = 0; at < data.size(); at += chunkLength) {
        // The chunk is a named copy because the stream keeps a pointer into it, which has to stay
        // valid until `deflate` returns.
        QByteArray chunk = data.mid(at, chunkLength);
        QByteArray out(2 * chunkLength + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_in = uInt(chunk.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        // A full flush ends the output on a byte boundary and forgets the earlier data, so no
        // later chunk refers back to it. Only the last chunk finishes the stream: for 150 bytes in
        // chunks of 64, those at 0 and 64 are flushed and the one at 128, where 128 + 64 reaches
        // past the end, is finished.
        deflate(&stream, at + chunkLength >= data.size() ? Z_FINISH : Z_FULL_FLUSH);
        // The size is taken from the room left over, since the stream's `total_out` counts all
        // chunks so far and not this one alone.
        out.resize(out.size() - qsizetype(stream.avail_out));
        sizes.append(out.size());
        body += out;
    }
    deflateEnd(&stream);
    QByteArray extra("RA");
    // The length covers what follows it: three numbers of two bytes, then two bytes for each
    // chunk. For three chunks that is 6 + 2 * 3 = 12, while the whole field with its name and this
    // length comes to 16, the size written into the header further down.
    appendLittleEndian16(extra, 6 + 2 * sizes.size());
    appendLittleEndian16(extra, 1);
    appendLittleEndian16(extra, chunkLength);
    appendLittleEndian16(extra, sizes.size());
    for (qsizetype size : sizes)
        appendLittleEndian16(extra, size);
    // The length is given because the literal holds zero bytes, at the first of which the array
    // would otherwise end. The fourth byte, 04, announces the extra field that has to follow the
    // header directly.
    QByteArray out("\x1f\x8b\x08\x04\0\0\0\0\x02\x03", 10);
    appendLittleEndian16(out, extra.size());
    out += extra + body;
    // A gzip trailer holds the checksum and then the size, both of the uncompressed data and both
    // as four bytes with the lowest first.
    const uLong check = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((check >> shift) & 0xff));
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((quint32(data.size()) >> shift) & 0xff));
    return out;
}

TEST(TranslationDictionaryTest, GivesTheEnglishWordsOfTheFirstSenses)
{
    // The folder is deleted with this object, so it is declared before everything that reads from
    // it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DictionaryFiles files = dictionaryFiles();
    // The file is closed when the lambda returns, so its bytes are written out before a dictionary
    // opens it. The check is an `EXPECT` because an `ASSERT` can only be used in a function that
    // returns nothing.
    auto write = [&](const char *name, const QByteArray &data) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    const QString index = write("de-en.index", files.index);
    // All three forms hold the same entries and must give the same answers. With chunks of 64
    // bytes the second entry, which starts at byte 44, already runs into the second chunk.
    const struct {
        const char *name;
        QString data;
    } forms[] = {
        {"plain", write("de-en.dict", files.entries)},
        {"gzip", write("de-en.dict.gz", gzipped(files.entries))},
        // Read from several places at once, entries running over chunks.
        {"chunks", write("de-en.dict.dz", dictzipped(files.entries, 64))},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        const TranslationDictionary dictionary(index, form.data);
        // This has to hold first, as the cases that expect no translation would pass on an empty
        // dictionary too.
        ASSERT_FALSE(dictionary.isEmpty());
        // "rental, rental fee" gives "rental" once and then "fee", and the later senses "rent",
        // "clamp" and "hire" stay out. "pay-off, salary, pay" gives "pay" from its first term, so
        // the last one adds nothing. "for" is dropped from "daycare facility for children".
        const struct {
            const char *word;
            QStringList english;
        } cases[] = {
            // The first sense in the index's order, each word once.
            {"miete", {"rental", "fee"}},
            // Without word classes, regions, abbreviations and pronunciations.
            {"wohnung", {"flat", "apartment"}},
            {"kita", {"day", "nursery", "daycare", "facility", "children"}},
            {"gehalt", {"pay", "salary"}},
            // A noun and a verb spelled alike but for the capital: the first
            // sense of each.
            {"zahlen", {"numbers", "pay"}},
            {"ärzte", {"doctors"}},
            // Phrases, the database's own entries and unknown words.
            {"eine wohnung suchen", {}},
            {"00-database-info", {}},
            {"broken", {}},
            {"schimmel", {}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.word);
            EXPECT_EQ(dictionary.translations(QString::fromUtf8(c.word)), c.english);
        }
    }
    // The entries exist in this case and only the index is absent, which is enough to leave the
    // dictionary empty.
    const TranslationDictionary missing(folder.filePath(QStringLiteral("none.index")), forms[0].data);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.translations(QStringLiteral("miete")).isEmpty());
    // An index without its entries translates nothing either.
    EXPECT_TRUE(TranslationDictionary(index, folder.filePath(QStringLiteral("none.dict"))).translations(
        QStringLiteral("miete")).isEmpty());
}

TEST(OnDeviceEmbedderTest, MakesUnitVectorsOfOneLengthOrNothing)
{
    const QStringList texts = {"The rent went up again.", "", "12 34", "Buses are late every morning.",
                               QStringLiteral("Um, like, you know, honestly, ähm, yeah.")};
    for (const char *language : {"en", "de-AT", "pt-BR", "ja", "zh-HK", "yue", "ko"}) {
        SCOPED_TRACE(language);
        const OnDeviceEmbedder embedder{QString::fromLatin1(language)};
        const auto vectors = embedder.vectors(texts);
        // The check comes before the first use of `->`, as the result is an optional and may hold
        // nothing.
        ASSERT_TRUE(SentenceEmbedder::fits(vectors, texts.size()));
        EXPECT_EQ(vectors->first().size(), OnDeviceEmbedder::dimension);
        // Scaling to unit length leaves rounding errors, hence the tolerance; the zero vector
        // involves none and is compared exactly.
        EXPECT_NEAR(dot(vectors->at(0), vectors->at(0)), 1, 1e-9);
        // A text with nothing in it keeps the zero vector.
        EXPECT_EQ(dot(vectors->at(1), vectors->at(1)), 0);
        // No texts give an empty list, which is a result; it differs from the missing value that
        // an unsupported language gives.
        EXPECT_EQ(embedder.vectors({}), QList<SentenceEmbedder::Vector>{});
    }
    // So does a text of fillers only.
    const struct {
        const char *language;
        QString fillers;
    } fillersOnly[] = {
        {"en", "Um, like, you know, honestly, I mean, yeah, basically."},
        {"de", QStringLiteral("\u00C4hm, also, halt, irgendwie, sozusagen, ne.")},
    };
    for (const auto &c : fillersOnly) {
        SCOPED_TRACE(c.language);
        const auto vectors = OnDeviceEmbedder{QString::fromLatin1(c.language)}.vectors({"Rent", c.fillers});
        ASSERT_TRUE(vectors.has_value());
        EXPECT_EQ(dot(vectors->at(1), vectors->at(1)), 0);
    }
    // For a language it cannot handle the embedder returns no value at all, so a caller can tell
    // this from a text that merely has nothing in it and gets a zero vector.
    for (const char *language : {"zz", "", "xx-YY"}) {
        SCOPED_TRACE(language);
        EXPECT_FALSE(OnDeviceEmbedder{QString::fromLatin1(language)}.vectors(texts).has_value());
    }
}

TEST(OnDeviceEmbedderTest, TextsOnOneTopicLieCloserInEveryScript)
{
    const struct {
        const char *language;
        QString topic, sameTopic, otherTopic;
    } cases[] = {
        {"en", "The landlord raised the rent on our flat.", "Rents keep rising and the landlord wants more.",
         "The school sends homework every night."},
        {"fr", QStringLiteral("Le propri\u00E9taire augmente le loyer."),
         QStringLiteral("Le loyer augmente chaque ann\u00E9e."), QStringLiteral("Le bus arrive en retard.")},
        {"ja", QStringLiteral("\u5BB6\u8CC3\u304C\u9AD8\u304F\u306A\u3063\u305F\u3002"),
         QStringLiteral("\u6765\u5E74\u3082\u5BB6\u8CC3\u304C\u4E0A\u304C\u308B\u3002"),
         QStringLiteral("\u5B66\u6821\u306E\u5BBF\u984C\u304C\u591A\u3044\u3002")},
        {"zh", QStringLiteral("\u623F\u79DF\u53C8\u6DA8\u4E86\u3002"),
         QStringLiteral("\u623F\u79DF\u6BCF\u5E74\u90FD\u6DA8\u3002"),
         QStringLiteral("\u516C\u4EA4\u8F66\u603B\u662F\u665A\u70B9\u3002")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const auto vectors = OnDeviceEmbedder{QString::fromLatin1(c.language)}.vectors(
            {c.topic, c.sameTopic, c.otherTopic});
        ASSERT_TRUE(vectors.has_value());
        // The margin asks for a clear lead: if the other topic scores 0.10, the same topic has to
        // score above 0.15.
        EXPECT_GT(dot(vectors->at(0), vectors->at(1)), dot(vectors->at(0), vectors->at(2)) + 0.05);
    }
}

// English passages on one topic often share no word at all; the system's
// lexical database says which words belong together.
TEST(OnDeviceEmbedderTest, EnglishTextsOnOneTopicMeetWithoutSharingWords)
{
    const struct {
        const char *topic, *sameTopic, *otherTopic;
    } cases[] = {
        {"The landlord kept our deposit when we moved out.", "We were behind on the rent for the flat.",
         "My daughter started at the nursery last week."},
        {"The doctor gave me tablets for my chest.", "I waited weeks for a hospital appointment.",
         "The gas bill doubled this winter."},
        {"They cut my wages again.", "My salary hasn't gone up in years.", "We grow tomatoes in the garden."},
    };
    // Embedded together and centred, as the drafter does.
    QStringList texts;
    // Each case adds three texts in a row, so a topic sits at a multiple of 3 with its match and
    // its contrast right after it. The loop below relies on that: at i = 3 it compares the
    // doctor's tablets with the hospital appointment at 4 and the gas bill at 5.
    for (const auto &c : cases)
        texts << c.topic << c.sameTopic << c.otherTopic;
    const auto vectors = OnDeviceEmbedder{QStringLiteral("en")}.vectors(texts);
    ASSERT_TRUE(vectors.has_value());
    const QList<SentenceEmbedder::Vector> centred = Clustering::centred(*vectors);
    for (qsizetype i = 0; i < texts.size(); i += 3) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_GT(dot(centred[i], centred[i + 1]), dot(centred[i], centred[i + 2]) + 0.05);
    }
}

// What a passage is about is said by its nouns more than by its verbs and
// adjectives: of two passages that each share one word with it, the one
// sharing the noun lies closer. German marks its nouns with a capital.
TEST(OnDeviceEmbedderTest, NounsCarryMoreOfThePassageThanItsOtherWords)
{
    const struct {
        const char *passage, *sameNoun, *sameOtherWord;
    } cases[] = {
        {"Our tenancy seemed unfair.", "The tenancy ended.", "It was unfair."},
        {"The mortgage worried us.", "A mortgage.", "It worried us."},
        {"The nursery seemed expensive.", "The nursery.", "So expensive."},
        {"The pension shrank.", "A pension.", "It shrank."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.passage);
        const auto vectors = OnDeviceEmbedder{QStringLiteral("en")}.vectors({c.passage, c.sameNoun, c.sameOtherWord});
        ASSERT_TRUE(vectors.has_value());
        // Only the order counts, with no margin, as both short texts share something with the
        // passage.
        EXPECT_GT(dot(vectors->at(0), vectors->at(1)), dot(vectors->at(0), vectors->at(2)));
    }
    // German writes its nouns with a capital: the same words weigh more
    // towards the noun when it is written so than in a transcript typed
    // all in lower case.
    const auto towardsTheNoun = [](const QString &passage) {
        // The result is the lead of the text about the noun over the text with the adjective. It
        // may be negative; what matters is how it changes with the spelling of the passage.
        const auto vectors = OnDeviceEmbedder{QStringLiteral("de")}.vectors(
            {passage, QStringLiteral("Wegen der Miete."), QStringLiteral("Es ist teuer.")});
        return dot(vectors->at(0), vectors->at(1)) - dot(vectors->at(0), vectors->at(2));
    };
    // The two passages differ only in their capitals, so a lead of 0.30 against 0.20 passes and
    // 0.30 against 0.27 does not.
    EXPECT_GT(towardsTheNoun(QStringLiteral("Die Miete ist so teuer.")),
              towardsTheNoun(QStringLiteral("die miete ist so teuer.")) + 0.05);
}

// A thread's first call works out every word it has not seen, side by side
// in a large call, and later calls remember them; none of that may change a
// vector.
TEST(OnDeviceEmbedderTest, GivesTheSameVectorsOnEveryThreadAndCall)
{
    const struct {
        const char *language;
        QStringList sentences;
    } cases[] = {
        {"en",
         {"Rent and landlords", "The gas bill doubled this winter.", "They cut my wages again, honestly.",
          "My daughter started at the nursery.", "Trains and buses are late.", "I waited weeks for the doctor."}},
        {"de",
         {QStringLiteral("Die Miete ist wieder gestiegen."), QStringLiteral("Ähm, die Kurzzeitpflege war halt voll."),
          QStringLiteral("Der Pflegedienst kommt morgens."), QStringLiteral("Die Stromrechnung hat sich verdoppelt."),
          QStringLiteral("Mein Gehalt reicht nicht."), QStringLiteral("Die Kita schließt um vier.")}},
        {"ja",
         {QStringLiteral("\u5BB6\u8CC3\u304C\u9AD8\u304F\u306A\u3063\u305F\u3002"),
          QStringLiteral("\u5B66\u6821\u306E\u5BBF\u984C\u304C\u591A\u3044\u3002"),
          QStringLiteral("rent \u304C\u4E0A\u304C\u308B\u3002")}},
    };
    for (const auto &c : cases) {
        // Three texts, and enough that the work is shared out.
        for (qsizetype size : {3, 700}) {
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string(size));
            QStringList texts;
            // Six sentences pair each one with the third after it, since 7i + 3 leaves the same
            // remainder by 6 as i + 3, so even three texts use all six. Three sentences pair each
            // with itself. The 700 texts therefore repeat a few different ones many times.
            for (qsizetype i = 0; i < size; ++i)
                texts.append(c.sentences[i % c.sentences.size()] + QLatin1Char(' ')
                             + c.sentences[(i * 7 + 3) % c.sentences.size()]);
            const OnDeviceEmbedder embedder{QString::fromLatin1(c.language)};
            std::optional<QList<SentenceEmbedder::Vector>> first, again, one, other;
            // Both calls share one new thread: the first starts with nothing remembered, the
            // second finds the words of the first.
            std::thread([&] {
                first = embedder.vectors(texts);
                again = embedder.vectors(texts);
            }).join();
            // Two threads use the one embedder at the same time, each writing to its own variable.
            // Both are joined before anything is compared.
            std::thread a([&] { one = embedder.vectors(texts); });
            std::thread b([&] { other = embedder.vectors(texts); });
            a.join();
            b.join();
            // Two missing values would compare equal, so the first result has to be shown to hold
            // vectors before the comparisons mean anything.
            ASSERT_TRUE(SentenceEmbedder::fits(first, size));
            // The comparisons are exact, without a tolerance, so even the order in which numbers
            // are added up must not depend on the thread or on what is remembered.
            EXPECT_EQ(first, again);
            EXPECT_EQ(first, one);
            EXPECT_EQ(first, other);
            EXPECT_EQ(first, embedder.vectors(texts));
        }
    }
}

} // namespace
} // namespace velmora
