#include "platform/embedding/on_device_embedder.h"

#include "core/study/normalised.h"
#include "core/study/text_kit.h"
#include "platform/embedding/content_words.h"

#include <QHash>

#include <algorithm>
#include <vector>

#include <cmath>

namespace velmora {

// How much each kind of feature weighs in a vector: stems say what a text is
// about; n-grams catch forms the stemmer misses and carry CJK text.
static constexpr double stemWeight = 1.0;
static constexpr double gramWeight = 0.2;
static constexpr int gramLength = 4;

// Features are hashed with a seed per kind, so that a stem and an n-gram of
// the same letters stay apart.
static constexpr quint64 stemSeed = 0x5eed0001;
static constexpr quint64 gramSeed = 0x5eed0002;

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
};

static Features features(const QString &text, const QString &language)
{
    const ContentWords::Analysis analysis = ContentWords::analyse(text, language);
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
    return {counted(std::move(stems)), counted(std::move(grams))};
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
        const double idf = std::log((1 + texts) / (1 + documentFrequency.value(feature))) + 1;
        const double w = (1 + std::log(double(count))) * idf;
        weighted.append({feature, w});
        squares += w * w;
    }
    if (squares <= 0)
        return;
    const double scale = weight / std::sqrt(squares);
    for (const auto &[feature, w] : weighted) {
        const double sign = (feature >> 63) ? -1.0 : 1.0;
        vector[qsizetype(feature % OnDeviceEmbedder::dimension)] += sign * w * scale;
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
    for (const QString &text : texts) {
        all.append(features(text, m_language));
        for (const auto &[feature, count] : all.last().stems)
            ++stemFrequency[feature];
        for (const auto &[feature, count] : all.last().grams)
            ++gramFrequency[feature];
    }

    const double count = double(texts.size());
    QList<Vector> out;
    out.reserve(texts.size());
    for (const Features &f : std::as_const(all)) {
        Vector vector(dimension, 0.0);
        addWeighted(vector, f.stems, stemFrequency, count, stemWeight);
        addWeighted(vector, f.grams, gramFrequency, count, gramWeight);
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
