#include "platform/embedding/on_device_embedder.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "platform/embedding/concept_space.h"
#include "platform/embedding/content_words.h"
#include "platform/embedding/plain_text_dictionary.h"
#include "platform/embedding/thesaurus.h"
#include "platform/embedding/translation_dictionary.h"
#include "platform/embedding/word_tables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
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

struct Features {
    Counts stems;
    Counts grams;
    Counts concepts;
    Counts meanings;
    // Whether what the words mean is known for the text's language; then
    // the content words' stems, one per word, and the English words that
    // stand for each.
    bool meaningful = false;
    std::vector<quint64> wordStems;
    QStringList meaningWords;
    // For a language that writes its nouns with a capital, the words
    // written so inside a sentence, lower case, and those written small.
    QSet<QString> capitalised;
    QSet<QString> small;
};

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
// concept once; remembered per thread, as a study repeats its words.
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
template <typename Dictionary>
static QStringList englishWordsOf(const Dictionary &dictionary, const QString &word, const QString &primary)
{
    for (const QString &form : headwords(word, primary)) {
        QStringList words = dictionary.translations(form);
        if (!words.isEmpty())
            return words;
    }
    return {};
}

// Through the larger dictionary where it is installed, otherwise the
// smaller: the larger knows more of the compounds and everyday words of
// talk, and its first senses measured better.
static QStringList englishWordsOf(const QString &word, const QString &primary)
{
    if (const PlainTextDictionary *larger = PlainTextDictionary::forLanguage(primary))
        return englishWordsOf(*larger, word, primary);
    if (const TranslationDictionary *dictionary = TranslationDictionary::forLanguage(primary))
        return englishWordsOf(*dictionary, word, primary);
    return {};
}

static bool translatesIntoEnglish(const QString &primary)
{
    return primary != u"en" && (PlainTextDictionary::forLanguage(primary) || TranslationDictionary::forLanguage(primary));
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

// The words of a German text written with a capital where no sentence
// starts, its nouns whatever their English translations are, and those
// written small; a word that only starts a sentence is in neither. Runs
// of letters are words enough for this, and cost far less than breaking
// the text again.
static void capitalisedWords(const QString &text, Features &f)
{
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
            f.small.insert(word.toLower());
        else if (!sentenceStart)
            f.capitalised.insert(word.toLower());
        sentenceStart = false;
        i = end;
    }
}

static Features features(const QString &text, const QString &language)
{
    const ContentWords::Analysis analysis = ContentWords::analyse(text, language);
    const QString primary = ContentWords::primaryLanguage(language);
    const Thesaurus *thesaurus = Thesaurus::forLanguage(primary);
    std::vector<quint64> concepts;
    if (thesaurus) {
        for (qsizetype i = 0; i < analysis.words.size(); ++i)
            for (quint64 feature : WordTables::remembered<Thesaurus, std::vector<quint64>>(
                     language, analysis.words[i],
                     [&] { return conceptsOf(*thesaurus, analysis.words[i], analysis.lemmas[i], language); }))
                concepts.push_back(feature);
    }
    // A word of another language by its English words, which then count as
    // English words do.
    std::vector<quint64> meanings;
    const bool translated = translatesIntoEnglish(primary);
    if (translated) {
        for (const QString &word : analysis.words)
            for (quint64 feature : WordTables::remembered<TranslationDictionary, std::vector<quint64>>(
                     language, word, [&] { return englishFeatures(englishWordsOf(word, primary)); }))
                meanings.push_back(feature);
    }
    std::vector<quint64> stems;
    stems.reserve(analysis.lemmas.size());
    for (const QString &lemma : analysis.lemmas)
        stems.push_back(key(lemma, stemSeed));

    std::vector<quint64> grams;
    // Single characters and pairs for runs of CJK words, which are short and
    // unspaced; padded n-grams inside every other word.
    QString run;
    auto flushRun = [&] {
        const QStringList characters = TextKit::characters(run);
        for (qsizetype i = 0; i < characters.size(); ++i) {
            grams.push_back(key(characters[i], gramSeed));
            if (i + 1 < characters.size())
                grams.push_back(key(QString(characters[i] + characters[i + 1]), gramSeed));
        }
        run.clear();
    };
    for (const QString &word : analysis.words) {
        if (analysis.isCJK && Normalised::holdsCJK(word)) {
            run += word;
            continue;
        }
        flushRun();
        const QString padded = QLatin1Char(' ') + word + QLatin1Char(' ');
        for (qsizetype i = 0; i + gramLength <= padded.size(); ++i)
            grams.push_back(key(QStringView(padded).sliced(i, gramLength), gramSeed));
    }
    flushRun();
    Features out{counted(stems),  counted(std::move(grams)), counted(std::move(concepts)),
                 counted(std::move(meanings)), false, {}, {}};
    // A language with a dictionary into English means through its
    // translations what English words mean.
    if ((primary == u"en" || translated) && ConceptSpace::english()) {
        out.meaningful = true;
        out.wordStems = std::move(stems);
        out.meaningWords = analysis.words;
        if (primary == u"de")
            capitalisedWords(text, out);
    }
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

static double idfOf(const Frequencies &documentFrequency, quint64 feature, double texts)
{
    return std::log((1 + texts) / (1 + documentFrequency.value(feature))) + 1;
}

// Adds one kind of feature, TF-IDF weighted and scaled to `weight` in
// length, into the hashed vector; a sign bit per feature keeps collisions
// from only ever adding up.
static void addWeighted(QList<double> &vector, const Counts &counts, const Frequencies &documentFrequency,
                        double texts, double weight)
{
    QList<std::pair<quint64, double>> weighted;
    weighted.reserve(counts.size());
    double squares = 0;
    for (const auto &[feature, count] : counts) {
        const double w = (1 + std::log(double(count))) * idfOf(documentFrequency, feature, texts);
        weighted.append({feature, w});
        squares += w * w;
    }
    if (squares <= 0)
        return;
    const double scale = weight / std::sqrt(squares);
    double *to = vector.data();
    for (const auto &[feature, w] : weighted) {
        const double sign = (feature >> 63) ? -1.0 : 1.0;
        to[feature % OnDeviceEmbedder::dimension] += sign * w * scale;
    }
}

// Random indexing: every stem has a fixed sparse random signature; a stem's
// context is the sum of the signatures of the stems it shares a text with,
// over the texts of the call, so stems the study uses together get alike
// contexts even when no one text holds both.
static constexpr size_t contextDimension = 256;
static constexpr int signatureLength = 8;

static QHash<quint64, std::vector<float>> contextVectors(const QList<Features> &all, const Frequencies &documentFrequency,
                                                        double texts)
{
    QHash<quint64, std::vector<float>> out;
    QHash<quint64, float> idf;
    std::vector<std::pair<qsizetype, float>> sum;
    for (const Features &f : all) {
        // The text's signatures, summed sparsely: a slot may come twice.
        sum.clear();
        for (const auto &[feature, count] : f.stems) {
            auto weight = idf.constFind(feature);
            if (weight == idf.cend())
                weight = idf.insert(feature, float(idfOf(documentFrequency, feature, texts)));
            quint64 bits = feature;
            for (int i = 0; i < signatureLength; ++i) {
                bits = bits * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull;
                sum.emplace_back(qsizetype((bits >> 32) % contextDimension), (bits >> 63) ? -*weight : *weight);
            }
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

static void addContext(QList<double> &vector, const Counts &stems, const Frequencies &documentFrequency,
                       const QHash<quint64, std::vector<float>> &contexts, double texts, double weight)
{
    std::array<double, contextDimension> sum{};
    for (const auto &[feature, count] : stems) {
        const auto it = contexts.constFind(feature);
        if (it == contexts.cend())
            continue;
        const double w = (1 + std::log(double(count))) * idfOf(documentFrequency, feature, texts);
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
    double *to = vector.data();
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

// What a word means through English words (itself, for an English word;
// its translations, for a word of another language): the sum of what they
// mean, each weighted by its specificity, as if the text said each of them
// (their average measured worse); worked out once per word rather than once
// per use. Nothing for a word without any.
static Meaning englishMeaning(const ConceptSpace &space, const QStringList &english)
{
    Meaning out{0, 1, 0, {}, 0, {}};
    if (english.isEmpty())
        return out;
    // A word of another language takes the average of its translations'.
    double nounShares = 0, senses = 0;
    qsizetype listed = 0;
    for (const QString &word : english) {
        const ConceptSpace::SenseCount count = space.senseCount(word);
        if (count.all > 0) {
            nounShares += double(count.nouns) / double(count.all);
            senses += double(count.all);
            ++listed;
        }
    }
    if (listed > 0) {
        out.nounShare = nounShares / double(listed);
        out.senses = senses / double(listed);
    }
    QHash<quint32, double> concepts;
    ConceptSpace::Context context{};
    out.specificity = 1;
    for (const QString &word : english) {
        const double weight = space.specificity(word);
        for (const ConceptSpace::Concept &sense : space.concepts(word))
            concepts[sense.id] += weight * sense.weight;
        const ConceptSpace::Context own = space.context(word);
        for (size_t d = 0; d < context.size(); ++d)
            context[d] += float(weight) * own[d];
    }
    for (auto it = concepts.cbegin(); it != concepts.cend(); ++it)
        out.concepts.append({it.key(), it.value()});
    // In one order whatever the hash's, so that every run sums alike.
    std::sort(out.concepts.begin(), out.concepts.end(),
              [](const ConceptSpace::Concept &a, const ConceptSpace::Concept &b) { return a.id < b.id; });
    keepContext(out, context);
    return out;
}

static const Meaning &meaningOf(const ConceptSpace &space, const QString &word, const QString &primary)
{
    return WordTables::remembered<ConceptSpace, Meaning>(primary, word, [&] {
        if (primary == u"en")
            return englishMeaning(space, {word});
        return englishMeaning(space, englishWordsOf(word, primary));
    });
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

// How much a word's meaning weighs beside the IDF of its stem. A German
// word is a noun when the text writes it with a capital, or ends a
// compound written so ("Pflege" in "Kurzzeitpflege"); its translations'
// word classes measured worse.
static double topicWeight(const Meaning &meaning, const Features &f, const QString &word, const QString &primary)
{
    double nounShare = meaning.nounShare;
    if (primary == u"de") {
        if (f.small.contains(word))
            nounShare = 0;
        if (f.capitalised.contains(word))
            nounShare = 1;
        for (const QString &written : f.capitalised)
            if (written.size() >= word.size() + 3 && written.endsWith(word))
                nounShare = 1;
    }
    double weight = meaning.specificity * (1 - nounShareWeight + nounShareWeight * nounShare);
    // A word of one sense keeps its weight.
    if (meaning.senses > 0)
        weight *= std::pow((1 + meaning.senses) / 2, -sensesPower);
    return weight;
}

// Adds the meaning of a text's words: the sum of their concepts, hashed,
// and of their contexts over the definitions, each word weighted by how
// rare its stem is among the call's texts, each sum scaled to its weight.
static void addMeaning(QList<double> &vector, const Features &f, const Frequencies &documentFrequency, double texts,
                       const QString &primary)
{
    const ConceptSpace *space = ConceptSpace::english();
    if (!space)
        return;
    std::vector<std::pair<quint32, double>> concepts;
    std::array<float, ConceptSpace::contextDimension> context{};
    for (qsizetype i = 0; i < f.meaningWords.size(); ++i) {
        const Meaning &meaning = meaningOf(*space, f.meaningWords[i], primary);
        const double w = idfOf(documentFrequency, f.wordStems[size_t(i)], texts) *
                         topicWeight(meaning, f, f.meaningWords[i], primary);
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
    double *to = vector.data();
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

std::optional<QList<SentenceEmbedder::Vector>> OnDeviceEmbedder::vectors(const QStringList &texts) const
{
    if (!handles(m_language))
        return std::nullopt;
    QList<Features> all;
    all.reserve(texts.size());
    Frequencies stemFrequency;
    Frequencies gramFrequency;
    Frequencies conceptFrequency;
    Frequencies meaningFrequency;
    for (const QString &text : texts) {
        all.append(features(text, m_language));
        for (const auto &[feature, count] : all.last().stems)
            ++stemFrequency[feature];
        for (const auto &[feature, count] : all.last().grams)
            ++gramFrequency[feature];
        for (const auto &[feature, count] : all.last().concepts)
            ++conceptFrequency[feature];
        for (const auto &[feature, count] : all.last().meanings)
            ++meaningFrequency[feature];
    }

    const double count = double(texts.size());
    const QString primary = ContentWords::primaryLanguage(m_language);
    const bool meaningful = std::all_of(all.cbegin(), all.cend(), [](const Features &f) { return f.meaningful; });
    const QHash<quint64, std::vector<float>> contexts =
        meaningful ? QHash<quint64, std::vector<float>>() : contextVectors(all, stemFrequency, count);
    QList<Vector> out;
    out.reserve(texts.size());
    for (const Features &f : std::as_const(all)) {
        Vector vector(dimension, 0.0);
        addWeighted(vector, f.stems, stemFrequency, count, stemWeight);
        addWeighted(vector, f.grams, gramFrequency, count, gramWeight);
        addWeighted(vector, f.concepts, conceptFrequency, count, conceptWeight);
        addWeighted(vector, f.meanings, meaningFrequency, count,
                    f.meaningful ? meaningWeightBesideSenses : meaningWeight);
        if (!f.meaningful)
            addContext(vector, f.stems, stemFrequency, contexts, count, contextWeight);
        else
            addMeaning(vector, f, stemFrequency, count, primary);
        double squares = 0;
        for (double x : vector)
            squares += x * x;
        // A text without a single feature keeps the zero vector.
        if (squares > 0) {
            const double length = std::sqrt(squares);
            for (double &x : vector)
                x /= length;
        }
        out.append(std::move(vector));
    }
    return out;
}

} // namespace velmora
