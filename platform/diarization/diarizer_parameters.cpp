/*
 * Turns the JSON settings of a model folder into a DiarizerParameters, or throws at the first
 * value that is absent, of the wrong type or out of range. A Section holds one named object of the
 * root and hands out its values range-checked, and read fills the result group by group through
 * them. Some limits are values read just before, so those reads must keep their order. Keys that
 * nothing asks for are ignored.
 */
#include "platform/diarization/diarizer_parameters.h"

#include "core/study/platform_error.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace velmora {

namespace {

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    // Both texts go in with one arg call, so a "%2" inside the path is not taken for a
    // placeholder.
    throw PlatformError(QStringLiteral("speaker model %1: %2").arg(path, why));
}

class Section {
public:
    Section(const QString &path, const QJsonObject &parent, const char *name) : m_path(path), m_name(name)
    {
        // An absent key gives an undefined value, which is not an object either, so both cases end
        // in the same refusal.
        const QJsonValue value = parent.value(QLatin1String(name));
        if (!value.isObject())
            refuse(m_path, QStringLiteral("\"%1\" is missing").arg(m_name));
        m_object = value.toObject();
    }

    double number(const char *key, double low, double high) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        const double n = value.toDouble(std::nan(""));
        // Both limits are allowed values. The type is checked as well as the number, so a quoted
        // "5" is refused and not converted.
        if (!value.isDouble() || !std::isfinite(n) || n < low || n > high)
            refuse(m_path, QStringLiteral("\"%1.%2\" must be a number from %3 to %4")
                               .arg(m_name, QLatin1String(key)).arg(low).arg(high));
        return n;
    }

    int integer(const char *key, int low, int high) const
    {
        // The range check comes first, so the cast below cannot overflow. JSON has one number
        // type: 512.0 passes as 512, while 512.5 is refused.
        const double n = number(key, low, high);
        if (n != std::floor(n))
            refuse(m_path, QStringLiteral("\"%1.%2\" must be a whole number").arg(m_name, QLatin1String(key)));
        return int(n);
    }

private:
    QString m_path;
    QString m_name;
    QJsonObject m_object;
};

} // namespace

DiarizerParameters DiarizerParameters::read(const QString &folder)
{
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuse(path, QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    const QJsonValue rev = root.value(QLatin1String("revision"));
    // The match must be exact, as there is no conversion from older or newer files; an absent
    // revision is refused too.
    if (!rev.isDouble() || rev.toDouble() != revision)
        refuse(path, QStringLiteral("made for another engine revision (this engine reads revision %1)").arg(revision));

    // Each field is overwritten below, so the defaults in the struct never stand in for a key left
    // out of the file.
    DiarizerParameters p;
    const Section features(path, root, "features");
    p.features.preEmphasis = features.number("preEmphasis", 0, 1);
    p.features.fftSize = features.integer("fftSize", 512, 4096);
    // A power of two has a single bit set: 512 & 511 is 0, but 600 & 599 is 592. Zero would pass
    // this test too; the lower limit of 512 has already ruled it out.
    if ((p.features.fftSize & (p.features.fftSize - 1)) != 0)
        refuse(path, QStringLiteral("\"features.fftSize\" must be a power of two"));
    p.features.melBands = features.integer("melBands", 8, 128);
    p.features.lowHz = features.number("lowHz", 0, 7900);
    // Keeps the band at least 100 Hz wide. The limit of 7900 on lowHz is what leaves this range
    // non-empty: at 7900, only 8000 fits.
    p.features.highHz = features.number("highHz", p.features.lowHz + 100, 8000);
    // At least 2, because findSpeech drops c0 and needs one coefficient left.
    p.features.cepstra = features.integer("cepstra", 2, p.features.melBands);

    const Section vad(path, root, "voiceActivity");
    p.voiceActivity.floorDb = vad.number("floorDb", 0, 60);
    p.voiceActivity.share = vad.number("share", 0, 1);
    p.voiceActivity.noiseWindowSeconds = vad.number("noiseWindowSeconds", 0.1, 60);
    p.voiceActivity.closeGapSeconds = vad.number("closeGapSeconds", 0, 10);
    p.voiceActivity.minBurstSeconds = vad.number("minBurstSeconds", 0, 10);
    p.voiceActivity.padSeconds = vad.number("padSeconds", 0, 10);

    const Section embedding(path, root, "embedding");
    p.embedding.windowSeconds = embedding.number("windowSeconds", 0.1, 30);
    // A hop longer than the window would leave speech between windows that none of them covers.
    p.embedding.hopSeconds = embedding.number("hopSeconds", 0.05, p.embedding.windowSeconds);
    // No window could hold more speech than its own length, so a higher minimum would reject them
    // all.
    p.embedding.minSpeechSeconds = embedding.number("minSpeechSeconds", 0.05, p.embedding.windowSeconds);
    p.embedding.components = embedding.integer("components", 1, 64);
    p.embedding.relevance = embedding.number("relevance", 0, 1000);

    const Section clustering(path, root, "clustering");
    p.clustering.maxSpeakers = clustering.integer("maxSpeakers", 1, 100);
    // Merging only lowers the number of clusters, so the count has to start from at least as many
    // as the voices it may report.
    p.clustering.initialClusters = clustering.integer("initialClusters", p.clustering.maxSpeakers, 1000);
    p.clustering.givenExtraClusters = clustering.integer("givenExtraClusters", 0, 100);
    p.clustering.separation = clustering.number("separation", 0, 1000);
    p.clustering.penalty = clustering.number("penalty", 0, 1000);
    p.clustering.alonePenalty = clustering.number("alonePenalty", 0, 1000);
    p.clustering.aloneFrameRatio = clustering.number("aloneFrameRatio", 0, 1000);
    p.clustering.smallPenalty = clustering.number("smallPenalty", 0, 1000);
    p.clustering.smallFrameRatio = clustering.number("smallFrameRatio", 0, 1000);
    p.clustering.pairFrameRatio = clustering.number("pairFrameRatio", 0, 1000);
    p.clustering.pairPenalty = clustering.number("pairPenalty", 0, 1000);
    p.clustering.spreadFrameRatio = clustering.number("spreadFrameRatio", 0, 1000);
    p.clustering.spreadBlockSeconds = clustering.number("spreadBlockSeconds", 0.1, 600);
    p.clustering.splitClusters = clustering.integer("splitClusters", 0, 1000);
    p.clustering.wholeStretchShare = clustering.number("wholeStretchShare", 0, 1);
    p.clustering.minSpeakerSeconds = clustering.number("minSpeakerSeconds", 0, 3600);
    // Above one half, two voices could not both reach their minimum share.
    p.clustering.minSpeakerShare = clustering.number("minSpeakerShare", 0, 0.5);
    p.clustering.minTurnSeconds = clustering.number("minTurnSeconds", 0, 60);
    p.clustering.minVoicedShare = clustering.number("minVoicedShare", 0, 1);
    p.clustering.whitening = clustering.number("whitening", 0, 1);
    // The diarizer divides by this cap to choose its training stride, so it must not be zero.
    p.clustering.maxTrainingFrames = clustering.integer("maxTrainingFrames", 100, 10000000);

    const Section reseg(path, root, "resegmentation");
    p.resegmentation.components = reseg.integer("components", 1, 64);
    // The iterations and maxTrainingFrames of this group also train the background mixture behind
    // the voice vectors, so changing them moves the first clusters as well.
    p.resegmentation.iterations = reseg.integer("iterations", 0, 100);
    p.resegmentation.smoothingFrames = reseg.integer("smoothingFrames", 0, 1000);
    // Zero passes leave the labels as the clustering made them.
    p.resegmentation.passes = reseg.integer("passes", 0, 10);
    p.resegmentation.countingPasses = reseg.integer("countingPasses", 0, 10);
    p.resegmentation.maxTrainingFrames = reseg.integer("maxTrainingFrames", 100, 10000000);

    const Section spans(path, root, "spans");
    p.minSpanSeconds = spans.number("minSeconds", 0, 10);
    return p;
}

} // namespace velmora
