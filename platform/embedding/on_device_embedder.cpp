#include "platform/embedding/on_device_embedder.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "platform/embedding/concept_space.h"
#include "platform/embedding/content_words.h"
#include "platform/embedding/in_slices.h"
#include "platform/embedding/plain_text_dictionary.h"
#include "platform/embedding/random_index.h"
#include "platform/embedding/thesaurus.h"
#include "platform/embedding/translation_dictionary.h"
#include "platform/embedding/word_tables.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <vector>

#include <cmath>

namespace velmora {

// How much each kind of feature weighs in a vector: stems say what a text is
// about; n-grams catch forms the stemmer misses and carry CJK text.
static constexpr double stemWeight = 1.0;
static constexpr double gramWeight = 0.2;
// Synonyms from the thesaurus and the study's own use of its words widen
// what two texts can meet on.
static constexpr double conceptWeight = 0.5;
static constexpr double contextWeight = 1.0;
// A word of another language also stands for its English meaning, so that
// texts meet on what their words mean rather than how they are written;
// it weighs most when it is all there is of their meaning, as the meanings
// of one topic's words meet far more often than the words themselves, and
// as much as the stems beside the lexical database's senses.
static constexpr double meaningWeight = 3.0;
static constexpr double meaningWeightBesideSenses = 1.0;
// What the words mean in general English: their senses and the senses
// around them, and their context over the definitions of the system's
// lexical database. Where it is there, the study's own use of its words
// is left out: a few hundred passages are too few to learn from, and it
// only blurred the groups.
static constexpr double senseWeight = 0.5;
static constexpr double definitionWeight = 2.0;
// A passage's topic is carried by the things it talks about more than by
// what is done or felt about them, and a word of many senses blurs it: in
// the meaning blocks a word weighs more the larger the share of its senses
// that are nouns, and less the more senses it has.
static constexpr double nounShareWeight = 0.3;
static constexpr double sensesPower = 0.2;
static constexpr int gramLength = 4;

// Features are hashed with a seed per kind, so that a stem and an n-gram of
// the same letters stay apart.
static constexpr quint64 stemSeed = 0x5eed0001;
static constexpr quint64 gramSeed = 0x5eed0002;
static constexpr quint64 conceptSeed = 0x5eed0003;
static constexpr quint64 senseSeed = 0x5eed0004;
static constexpr quint64 meaningSeed = 0x5eed0005;

// 64-bit FNV-1a over the UTF-16 units. Qt's string hash mixes in a seed
// drawn at every start, which would make the same study draft differently
// from one run to the next.
static quint64 key(QStringView feature, quint64 seed)
{
    quint64 h = 0xcbf29ce484222325ull ^ seed;
    for (QChar unit : feature) {
        h ^= unit.unicode() & 0xff;
        h *= 0x100000001b3ull;
        h ^= unit.unicode() >> 8;
        h *= 0x100000001b3ull;
    }
    // Finish with a mix so that the low bits (the dimension) and the top bit
    // (the sign) both depend on every unit.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// A text's features of one kind: distinct keys in ascending order, each with
// how often it occurs.
using Counts = std::vector<std::pair<quint64, int>>;

static Counts counted(std::vector<quint64> keys)
{
    std::sort(keys.begin(), keys.end());
    Counts out;
    for (quint64 k : keys) {
        if (!out.empty() && out.back().first == k)
            ++out.back().second;
        else
            out.emplace_back(k, 1);
    }
    return out;
}

struct Meaning;
struct EnglishSense;
using SenseMemory = QHash<QString, EnglishSense>;

// What a word means through English words: itself, for an English word, or
// its translations, whose senses `senses` remembers.
static std::shared_ptr<const Meaning> meaningOf(const ConceptSpace &space, const QString &word, bool english,
                                                const QStringList &translations, SenseMemory &senses);

struct Features {
    Counts stems;
    Counts grams;
    Counts concepts;
    Counts meanings;
    // Whether what the words mean is known for the text's language; then
    // the content words' stems, one per word, and what each means.
    bool meaningful = false;
    std::vector<quint64> wordStems;
    std::vector<std::shared_ptr<const Meaning>> wordMeanings;
    // How much each word's meaning weighs beside the rarity of its stem.
    std::vector<double> wordWeights;
};

// For a language that writes its nouns with a capital, the words a text
// writes so inside a sentence, lower case, and those it writes small.
struct WrittenCase {
    QSet<QString> capitalised;
    QSet<QString> small;
};

// The words of a German text written with a capital where no sentence
// starts, its nouns whatever their English translations are, and those
// written small; a word that only starts a sentence is in neither. Runs
// of letters are words enough for this, and cost far less than breaking
// the text again.
static WrittenCase writtenCase(const QString &text)
{
    WrittenCase out;
    bool sentenceStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (!c.isLetter()) {
            if (c == u'.' || c == u'!' || c == u'?' || c == u':')
                sentenceStart = true;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end].isLetter())
            ++end;
        const QString word = text.sliced(i, end - i);
        if (!c.isUpper())
            out.small.insert(word.toLower());
        else if (!sentenceStart)
            out.capitalised.insert(word.toLower());
        sentenceStart = false;
        i = end;
    }
    return out;
}

// How much a word's meaning weighs beside the rarity of its stem. A German
// word is a noun when the text writes it with a capital, or ends a
// compound written so ("Pflege" in "Kurzzeitpflege"); its translations'
// word classes measured worse.
static double topicWeight(const Meaning &meaning, const WrittenCase *written, const QString &word);

// The forms a thesaurus may list a word under: as written, then without an
// inflection.
static QStringList headwords(const QString &word, const QString &primary)
{
    QStringList out{word};
    auto without = [&](const char *ending, const char *replacement) {
        const QLatin1StringView end(ending);
        if (word.endsWith(end) && word.size() > end.size() + 2)
            out.append(word.chopped(end.size()) + QLatin1StringView(replacement));
    };
    if (primary == u"en") {
        without("ies", "y");
        without("es", "");
        without("s", "");
        without("ed", "");
        without("ed", "e");
        without("ing", "");
        without("ing", "e");
    } else {
        without("en", "");
        without("n", "");
        without("e", "");
        without("er", "");
        without("es", "");
        without("s", "");
    }
    return out;
}

// A word stands for itself and for what the thesaurus puts beside it, each
// concept once.
static std::vector<quint64> conceptsOf(const Thesaurus &thesaurus, const QString &word, const QString &lemma,
                                       const QString &language)
{
    const QString primary = ContentWords::primaryLanguage(language);
    QStringList stems{lemma};
    for (const QString &form : headwords(word, primary)) {
        const QStringList related = thesaurus.related(form);
        if (related.isEmpty())
            continue;
        for (const QString &term : related)
            for (const QString &stem : ContentWords::lemmas(term, language))
                if (!stems.contains(stem))
                    stems.append(stem);
        break;
    }
    std::vector<quint64> out;
    out.reserve(size_t(stems.size()));
    for (const QString &stem : std::as_const(stems))
        out.push_back(key(stem, conceptSeed));
    return out;
}

// The English words a word of another language stands for: the
// translations of its first form the dictionary knows.
static QStringList englishWordsOf(const TranslationTable &dictionary, const QString &word, const QString &primary)
{
    for (const QString &form : headwords(word, primary)) {
        QStringList words = dictionary.translations(form);
        if (!words.isEmpty())
            return words;
    }
    return {};
}

// What English words add to a text, whichever language it is in: their
// English stems and those of their synonyms in the English thesaurus, each
// once.
static std::vector<quint64> englishFeatures(const QStringList &englishWords)
{
    static const QString english = QStringLiteral("en");
    QStringList stems;
    auto add = [&](const QString &word) {
        for (const QString &stem : ContentWords::lemmas(word, english))
            if (!stems.contains(stem))
                stems.append(stem);
    };
    for (const QString &word : englishWords)
        add(word);
    if (const Thesaurus *thesaurus = Thesaurus::forLanguage(english))
        for (const QString &word : englishWords)
            for (const QString &term : thesaurus->related(word))
                add(term);
    std::vector<quint64> out;
    out.reserve(size_t(stems.size()));
    for (const QString &stem : std::as_const(stems))
        out.push_back(key(stem, meaningSeed));
    return out;
}

// The tables a language's words are read through; null where the system
// has none.
struct WordSources {
    QString language;
    QString primary;
    const Thesaurus *thesaurus = nullptr;
    const TranslationTable *dictionary = nullptr;
    // Where what the words mean is known: English, or a language with a
    // dictionary into English, which then means through its translations
    // what English words mean.
    const ConceptSpace *space = nullptr;
};

// Whether the system may have a dictionary from a primary language into
// English, without reading one.
static bool mayTranslate(const QString &primary)
{
    return primary != u"en"
        && (PlainTextDictionary::mayTranslate(primary) || TranslationDictionary::mayTranslate(primary));
}

// The dictionary into English for a primary language: the larger where it
// is installed, otherwise the smaller, as the larger knows more of the
// compounds and everyday words of talk and its first senses measured
// better; null for English and where there is none.
static const TranslationTable *dictionaryInto(const QString &primary)
{
    if (primary == u"en")
        return nullptr;
    if (const PlainTextDictionary *larger = PlainTextDictionary::forLanguage(primary))
        return &larger->table();
    if (const TranslationDictionary *smaller = TranslationDictionary::forLanguage(primary))
        return &smaller->table();
    return nullptr;
}

static WordSources sourcesOf(const QString &language)
{
    WordSources out;
    out.language = language;
    out.primary = ContentWords::primaryLanguage(language);
    // The lexical database and a dictionary each take a good part of a
    // second to read the first time, so the two are read side by side.
    std::future<const ConceptSpace *> space;
    if (mayTranslate(out.primary))
        space = std::async(std::launch::async, &ConceptSpace::english);
    out.thesaurus = Thesaurus::forLanguage(out.primary);
    out.dictionary = dictionaryInto(out.primary);
    const ConceptSpace *read = space.valid() ? space.get() : nullptr;
    out.space = out.primary == u"en" ? ConceptSpace::english() : out.dictionary ? read : nullptr;
    return out;
}

// What one content word adds to every text that says it, worked out once
// per word rather than once per use.
struct WordFeatures {
    quint64 stem = 0;
    // A word of a CJK run gets its n-grams from the run, as it is unspaced.
    bool inRun = false;
    std::vector<quint64> grams;
    std::vector<quint64> concepts;
    // A word of another language by its English words, which then count as
    // English words do.
    std::vector<quint64> meanings;
    std::shared_ptr<const Meaning> meaning;
};

static WordFeatures wordFeatures(const WordSources &from, const QString &word, const QString &lemma,
                                 SenseMemory &senses)
{
    WordFeatures out;
    out.stem = key(lemma, stemSeed);
    out.inRun = Normalised::holdsCJK(word);
    if (!out.inRun) {
        // Padded n-grams inside every other word.
        const QString padded = QLatin1Char(' ') + word + QLatin1Char(' ');
        for (qsizetype i = 0; i + gramLength <= padded.size(); ++i)
            out.grams.push_back(key(QStringView(padded).sliced(i, gramLength), gramSeed));
    }
    if (from.thesaurus)
        out.concepts = conceptsOf(*from.thesaurus, word, lemma, from.language);
    const QStringList translations =
        from.dictionary ? englishWordsOf(*from.dictionary, word, from.primary) : QStringList();
    if (from.dictionary)
        out.meanings = englishFeatures(translations);
    if (from.space)
        out.meaning = meaningOf(*from.space, word, from.primary == u"en", translations, senses);
    return out;
}

using WordMemory = QHash<QString, WordFeatures>;

// A text's features from what its words add, every one of them in `known`.
static Features gathered(const ContentWords::Analysis &analysis, const QString &text, const QString &primary,
                         const WordMemory &known, bool meaningful)
{
    const std::optional<WrittenCase> written =
        meaningful && primary == u"de" ? std::optional<WrittenCase>(writtenCase(text)) : std::nullopt;
    std::vector<quint64> stems;
    std::vector<quint64> grams;
    std::vector<quint64> concepts;
    std::vector<quint64> meanings;
    stems.reserve(size_t(analysis.words.size()));
    Features out;
    out.meaningful = meaningful;
    // Single characters and pairs for runs of CJK words, which are short and
    // unspaced.
    QString run;
    auto flushRun = [&] {
        if (run.isEmpty())
            return;
        const QStringList characters = TextKit::characters(run);
        for (qsizetype i = 0; i < characters.size(); ++i) {
            grams.push_back(key(characters[i], gramSeed));
            if (i + 1 < characters.size())
                grams.push_back(key(QString(characters[i] + characters[i + 1]), gramSeed));
        }
        run.clear();
    };
    for (const QString &word : analysis.words) {
        const WordFeatures &said = *known.constFind(word);
        stems.push_back(said.stem);
        concepts.insert(concepts.end(), said.concepts.cbegin(), said.concepts.cend());
        meanings.insert(meanings.end(), said.meanings.cbegin(), said.meanings.cend());
        if (meaningful) {
            out.wordMeanings.push_back(said.meaning);
            out.wordWeights.push_back(topicWeight(*said.meaning, written ? &*written : nullptr, word));
        }
        if (said.inRun) {
            run += word;
            continue;
        }
        flushRun();
        grams.insert(grams.end(), said.grams.cbegin(), said.grams.cend());
    }
    flushRun();
    out.stems = counted(stems);
    out.grams = counted(std::move(grams));
    out.concepts = counted(std::move(concepts));
    out.meanings = counted(std::move(meanings));
    if (meaningful)
        out.wordStems = std::move(stems);
    return out;
}

// Every text's features, each distinct word worked out once. The calling
// thread remembers its words from one call to the next; the words it lacks
// are worked out side by side, and then the texts are gathered side by side
// from that memory, which nothing changes meanwhile.
static QList<Features> allFeatures(const QStringList &texts, const WordSources &from)
{
    const QList<ContentWords::Analysis> analyses = ContentWords::analyseAll(texts, from.language);
    WordMemory &known = WordTables::memory<WordFeatures, WordFeatures>(from.language);
    QHash<QString, QString> lacking;
    std::vector<std::pair<QString, QString>> newWords;
    for (const ContentWords::Analysis &analysis : analyses) {
        for (qsizetype i = 0; i < analysis.words.size(); ++i) {
            const QString &word = analysis.words[i];
            if (!known.contains(word) && !lacking.contains(word)) {
                lacking.insert(word, analysis.lemmas[i]);
                newWords.emplace_back(word, analysis.lemmas[i]);
            }
        }
    }
    std::vector<WordFeatures> worked(newWords.size());
    // A word takes far longer than a text.
    inSlices(qsizetype(newWords.size()), 16, [&](qsizetype begin, qsizetype end) {
        SenseMemory senses;
        for (qsizetype i = begin; i < end; ++i)
            worked[size_t(i)] = wordFeatures(from, newWords[size_t(i)].first, newWords[size_t(i)].second, senses);
    });
    for (size_t i = 0; i < newWords.size(); ++i)
        known.insert(newWords[i].first, std::move(worked[i]));

    QList<Features> out(texts.size());
    Features *into = out.data();
    const WordMemory &memory = known;
    inSlices(texts.size(), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            into[i] = gathered(analyses[i], texts[i], from.primary, memory, from.space != nullptr);
    });
    return out;
}

OnDeviceEmbedder::OnDeviceEmbedder(const QString &language)
    : m_language(language)
{
}

bool OnDeviceEmbedder::handles(const QString &language)
{
    const QString primary = ContentWords::primaryLanguage(language);
    return ContentWords::isCJKLanguage(primary) || ContentWords::hasStemmer(primary);
}

using Frequencies = QHash<quint64, int>;
// Each feature's inverse document frequency over the call's texts, worked
// out once per feature rather than once per use.
using Rarities = QHash<quint64, double>;

static Rarities rarities(const Frequencies &documentFrequency, double texts)
{
    Rarities out;
    out.reserve(documentFrequency.size());
    for (auto it = documentFrequency.cbegin(); it != documentFrequency.cend(); ++it)
        out.insert(it.key(), std::log((1 + texts) / (1 + it.value())) + 1);
    return out;
}

// Adds one kind of feature, TF-IDF weighted and scaled to `weight` in
// length, into the hashed vector; a sign bit per feature keeps collisions
// from only ever adding up.
static void addWeighted(double *to, const Counts &counts, const Rarities &rarity, double weight)
{
    // Two passes rather than a list of the weights: the same product twice
    // costs less than a list per text and kind.
    auto weightOf = [&](quint64 feature, int count) { return (1 + std::log(double(count))) * rarity.value(feature); };
    double squares = 0;
    for (const auto &[feature, count] : counts) {
        const double w = weightOf(feature, count);
        squares += w * w;
    }
    if (squares <= 0)
        return;
    const double scale = weight / std::sqrt(squares);
    for (const auto &[feature, count] : counts) {
        const double sign = (feature >> 63) ? -1.0 : 1.0;
        to[feature % OnDeviceEmbedder::dimension] += sign * weightOf(feature, count) * scale;
    }
}

// Random indexing: every stem has a fixed sparse random signature; a stem's
// context is the sum of the signatures of the stems it shares a text with,
// over the texts of the call, so stems the study uses together get alike
// contexts even when no one text holds both.
static constexpr size_t contextDimension = 256;
static constexpr size_t signatureLength = 8;

static QHash<quint64, std::vector<float>> contextVectors(const QList<Features> &all, const Rarities &rarity)
{
    QHash<quint64, std::vector<float>> out;
    std::vector<std::pair<qsizetype, float>> sum;
    for (const Features &f : all) {
        // The text's signatures, summed sparsely: a slot may come twice.
        sum.clear();
        for (const auto &[feature, count] : f.stems) {
            const float weight = float(rarity.value(feature));
            RandomIndex::signature(feature, signatureLength, contextDimension, [&](size_t slot, bool negative) {
                sum.emplace_back(qsizetype(slot), negative ? -weight : weight);
            });
        }
        for (const auto &[feature, count] : f.stems) {
            std::vector<float> &context = out[feature];
            if (context.empty())
                context.assign(contextDimension, 0.0f);
            for (const auto &[slot, value] : sum)
                context[size_t(slot)] += value;
        }
    }
    // Each stem's context to unit length, so common stems do not outweigh.
    for (auto it = out.begin(); it != out.end(); ++it) {
        double squares = 0;
        for (float x : *it)
            squares += double(x) * double(x);
        if (squares > 0) {
            const float scale = float(1 / std::sqrt(squares));
            for (float &x : *it)
                x *= scale;
        }
    }
    return out;
}

static void addContext(double *to, const Counts &stems, const Rarities &rarity,
                       const QHash<quint64, std::vector<float>> &contexts, double weight)
{
    std::array<double, contextDimension> sum{};
    for (const auto &[feature, count] : stems) {
        const auto it = contexts.constFind(feature);
        if (it == contexts.cend())
            continue;
        const double w = (1 + std::log(double(count))) * rarity.value(feature);
        const float *context = it->data();
        for (size_t i = 0; i < contextDimension; ++i)
            sum[i] += w * double(context[i]);
    }
    double squares = 0;
    for (double x : sum)
        squares += x * x;
    if (squares <= 0)
        return;
    const double scale = weight / std::sqrt(squares);
    for (size_t i = 0; i < contextDimension; ++i)
        to[i] += sum[i] * scale;
}

// What a word means, worked out once per thread and word; the context is
// kept in bytes, as a study has thousands of words.
struct Meaning {
    double specificity = 1;
    // The share of its senses that are nouns, and how many senses it has;
    // 1 and 0 for a word the database does not list.
    double nounShare = 1;
    double senses = 0;
    QList<ConceptSpace::Concept> concepts;
    float contextScale = 0;
    std::array<qint8, ConceptSpace::contextDimension> context{};
};

static void keepContext(Meaning &out, const ConceptSpace::Context &context)
{
    float largest = 0;
    for (float x : context)
        largest = std::max(largest, std::abs(x));
    if (largest > 0) {
        out.contextScale = largest / 127;
        for (size_t d = 0; d < context.size(); ++d)
            out.context[d] = qint8(std::lround(context[d] / out.contextScale));
    }
}

// What one English word means, as the lexical database gives it.
struct EnglishSense {
    double specificity = 1;
    ConceptSpace::SenseCount count;
    QList<ConceptSpace::Concept> concepts;
    ConceptSpace::Context context{};
};

static EnglishSense englishSense(const ConceptSpace &space, const QString &word)
{
    return {space.specificity(word), space.senseCount(word), space.concepts(word), space.context(word)};
}

// What a word means through English words (itself, for an English word;
// its translations, for a word of another language): the sum of what they
// mean, each weighted by its specificity, as if the text said each of them
// (their average measured worse); worked out once per word rather than once
// per use. Nothing for a word without any. The translations of many words
// share their English words, whose senses `senses` keeps when given.
static Meaning englishMeaning(const ConceptSpace &space, const QStringList &english, SenseMemory *senses)
{
    Meaning out{0, 1, 0, {}, 0, {}};
    if (english.isEmpty())
        return out;
    QHash<quint32, double> concepts;
    ConceptSpace::Context context{};
    out.specificity = 1;
    // A word of another language takes the average of its translations'
    // noun shares and numbers of senses.
    double nounShares = 0, senseCounts = 0;
    qsizetype listed = 0;
    for (const QString &word : english) {
        EnglishSense worked;
        const EnglishSense *sense = &worked;
        if (senses) {
            auto it = senses->constFind(word);
            if (it == senses->cend())
                it = senses->insert(word, englishSense(space, word));
            sense = &*it;
        } else {
            worked = englishSense(space, word);
        }
        if (sense->count.all > 0) {
            nounShares += double(sense->count.nouns) / double(sense->count.all);
            senseCounts += double(sense->count.all);
            ++listed;
        }
        const double weight = sense->specificity;
        for (const ConceptSpace::Concept &one : sense->concepts)
            concepts[one.id] += weight * one.weight;
        for (size_t d = 0; d < context.size(); ++d)
            context[d] += float(weight) * sense->context[d];
    }
    if (listed > 0) {
        out.nounShare = nounShares / double(listed);
        out.senses = senseCounts / double(listed);
    }
    for (auto it = concepts.cbegin(); it != concepts.cend(); ++it)
        out.concepts.append({it.key(), it.value()});
    // In one order whatever the hash's, so that every run sums alike.
    std::sort(out.concepts.begin(), out.concepts.end(),
              [](const ConceptSpace::Concept &a, const ConceptSpace::Concept &b) { return a.id < b.id; });
    keepContext(out, context);
    return out;
}

static std::shared_ptr<const Meaning> meaningOf(const ConceptSpace &space, const QString &word, bool english,
                                                const QStringList &translations, SenseMemory &senses)
{
    // Held by pointer, so that every text that says the word shares it.
    return std::make_shared<const Meaning>(english ? englishMeaning(space, {word}, nullptr)
                                                   : englishMeaning(space, translations, &senses));
}

static double topicWeight(const Meaning &meaning, const WrittenCase *written, const QString &word)
{
    double nounShare = meaning.nounShare;
    if (written) {
        if (written->small.contains(word))
            nounShare = 0;
        if (written->capitalised.contains(word))
            nounShare = 1;
        for (const QString &capitalised : written->capitalised)
            if (capitalised.size() >= word.size() + 3 && capitalised.endsWith(word))
                nounShare = 1;
    }
    double weight = meaning.specificity * (1 - nounShareWeight + nounShareWeight * nounShare);
    // A word of one sense keeps its weight.
    if (meaning.senses > 0)
        weight *= std::pow((1 + meaning.senses) / 2, -sensesPower);
    return weight;
}

// A concept's feature key, apart from every other kind's.
static quint64 senseKey(quint32 sense)
{
    quint64 h = (quint64(sense) + 1) * 0x9e3779b97f4a7c15ull ^ senseSeed;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Adds the meaning of a text's words: the sum of their concepts, hashed,
// and of their contexts over the definitions, each word weighted by how
// rare its stem is among the call's texts, each sum scaled to its weight.
static void addMeaning(double *to, const Features &f, const Rarities &rarity)
{
    std::vector<std::pair<quint32, double>> concepts;
    std::array<float, ConceptSpace::contextDimension> context{};
    for (size_t i = 0; i < f.wordMeanings.size(); ++i) {
        const Meaning &meaning = *f.wordMeanings[i];
        const double w = rarity.value(f.wordStems[i]) * f.wordWeights[i];
        for (const ConceptSpace::Concept &sense : meaning.concepts)
            concepts.emplace_back(sense.id, w * sense.weight);
        const float scale = float(w) * meaning.contextScale;
        for (size_t d = 0; d < ConceptSpace::contextDimension; ++d)
            context[d] += scale * float(meaning.context[d]);
    }
    // A concept that several words stand for counts their weights together.
    std::sort(concepts.begin(), concepts.end());
    size_t kept = 0;
    for (size_t i = 0; i < concepts.size(); ++i) {
        if (kept > 0 && concepts[kept - 1].first == concepts[i].first)
            concepts[kept - 1].second += concepts[i].second;
        else
            concepts[kept++] = concepts[i];
    }
    concepts.resize(kept);
    double squares = 0;
    for (const auto &[sense, w] : concepts)
        squares += w * w;
    if (squares > 0) {
        const double scale = senseWeight / std::sqrt(squares);
        for (const auto &[sense, w] : concepts) {
            const quint64 feature = senseKey(sense);
            to[feature % OnDeviceEmbedder::dimension] += ((feature >> 63) ? -1.0 : 1.0) * w * scale;
        }
    }
    squares = 0;
    for (float x : context)
        squares += double(x) * double(x);
    if (squares > 0) {
        // Apart from the call's own contexts, which take the first slots.
        const double scale = definitionWeight / std::sqrt(squares);
        for (size_t d = 0; d < ConceptSpace::contextDimension; ++d)
            to[contextDimension + d] += double(context[d]) * scale;
    }
}

// How many texts hold each feature, per kind: counted side by side over
// slices of the texts, whose counts then add up.
static std::array<Frequencies, 4> documentFrequencies(const QList<Features> &all)
{
    std::array<Frequencies, 4> out;
    QMutex mutex; // guards out
    inSlices(all.size(), 1024, [&](qsizetype begin, qsizetype end) {
        std::array<Frequencies, 4> part;
        for (qsizetype i = begin; i < end; ++i) {
            const Features &f = all[i];
            const std::array<const Counts *, 4> kinds{&f.stems, &f.grams, &f.concepts, &f.meanings};
            for (size_t kind = 0; kind < kinds.size(); ++kind)
                for (const auto &[feature, count] : *kinds[kind])
                    ++part[kind][feature];
        }
        const QMutexLocker lock(&mutex);
        for (size_t kind = 0; kind < out.size(); ++kind) {
            if (out[kind].isEmpty()) {
                out[kind] = std::move(part[kind]);
                continue;
            }
            for (auto it = part[kind].cbegin(); it != part[kind].cend(); ++it)
                out[kind][it.key()] += it.value();
        }
    });
    return out;
}

// The vector of one text from its features and the call's rarities.
static SentenceEmbedder::Vector vectorOf(const Features &f, const std::array<Rarities, 4> &rarity,
                                         const QHash<quint64, std::vector<float>> &contexts)
{
    SentenceEmbedder::Vector vector(OnDeviceEmbedder::dimension, 0.0);
    double *to = vector.data();
    addWeighted(to, f.stems, rarity[0], stemWeight);
    addWeighted(to, f.grams, rarity[1], gramWeight);
    addWeighted(to, f.concepts, rarity[2], conceptWeight);
    addWeighted(to, f.meanings, rarity[3], f.meaningful ? meaningWeightBesideSenses : meaningWeight);
    if (!f.meaningful)
        addContext(to, f.stems, rarity[0], contexts, contextWeight);
    else
        addMeaning(to, f, rarity[0]);
    double squares = 0;
    for (double x : vector)
        squares += x * x;
    // A text without a single feature keeps the zero vector.
    if (squares > 0) {
        const double length = std::sqrt(squares);
        for (double &x : vector)
            x /= length;
    }
    return vector;
}

std::optional<QList<SentenceEmbedder::Vector>> OnDeviceEmbedder::vectors(const QStringList &texts) const
{
    if (!handles(m_language))
        return std::nullopt;
    const QList<Features> all = allFeatures(texts, sourcesOf(m_language));
    const std::array<Frequencies, 4> frequency = documentFrequencies(all);
    const double count = double(texts.size());
    std::array<Rarities, 4> rarity;
    for (size_t kind = 0; kind < rarity.size(); ++kind)
        rarity[kind] = rarities(frequency[kind], count);
    const bool meaningful = std::all_of(all.cbegin(), all.cend(), [](const Features &f) { return f.meaningful; });
    const QHash<quint64, std::vector<float>> contexts =
        meaningful ? QHash<quint64, std::vector<float>>() : contextVectors(all, rarity[0]);
    // Every text's vector stands on its own once the rarities are known, so
    // a large call makes them side by side, each as it would alone.
    QList<Vector> out(texts.size());
    Vector *into = out.data();
    const Features *made = all.data();
    inSlices(texts.size(), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            into[i] = vectorOf(made[i], rarity, contexts);
    });
    return out;
}

} // namespace velmora
