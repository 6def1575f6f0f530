#include "platform/diarization/local_diarization_engine.h"
#include "platform/diarization/diagonal_gmm.h"
#include "platform/diarization/gaussian_statistics.h"
#include "platform/diarization/local_diarizer.h"

#include "core/study/platform_error.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/speaker_detector.h"
#include "platform/audio/audio_decoder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <array>

#include <gmock/gmock.h>

namespace velmora {
namespace {

QString fixture(const QString &name)
{
    return testing_support::fixturePath(QStringLiteral("platform/testdata/") + name);
}

QString resources()
{
    return testing_support::fixturePath(QStringLiteral("resources/speaker-diarization"));
}

struct TruthSpan {
    double start;
    double end;
    QString label;
};

QList<TruthSpan> truth(const QString &name = QStringLiteral("interview.tsv"))
{
    QList<TruthSpan> spans;
    QFile file(fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() >= 3)
            spans.append({f[0].toDouble(), f[1].toDouble(), QString::fromUtf8(f[2])});
    }
    return spans;
}

QSet<QString> voicesOf(const QList<SpeakerSpan> &spans)
{
    QSet<QString> voices;
    for (const SpeakerSpan &span : spans)
        voices.insert(span.speaker);
    return voices;
}

class SpeakerDetection : public ::testing::Test {
protected:
    void SetUp() override { models = SpeakerDetector::prepareCopy(resources(), data.filePath(QStringLiteral("Models"))); }

    QTemporaryDir data;
    QString models;
    LocalDiarizationEngine engine;
};

TEST_F(SpeakerDetection, FindsTwoVoicesAndTheirTurns)
{
    const QList<TruthSpan> turns = truth();
    ASSERT_EQ(turns.size(), 8);
    for (std::optional<int> speakers : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(speakers ? "asked for two" : "counted");
        const QList<SpeakerSpan> spans = SpeakerDetector(engine, models).detect(fixture(QStringLiteral("interview.flac")), speakers);
        EXPECT_TRUE(LocalDiarizationEngine::isOffline());
        EXPECT_EQ(voicesOf(spans), (QSet<QString>{QStringLiteral("S1"), QStringLiteral("S2")}));
        ASSERT_EQ(spans.size(), turns.size());
        for (qsizetype i = 0; i < spans.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(spans[i].start, turns[i].start, 0.5);
            EXPECT_NEAR(spans[i].end, turns[i].end, 0.5);
            // A speaks first, so A is S1.
            EXPECT_EQ(spans[i].speaker, turns[i].label == QLatin1String("A") ? QStringLiteral("S1") : QStringLiteral("S2"));
        }
    }
}

TEST_F(SpeakerDetection, HearsOneVoiceAsOne)
{
    // Only the interviewer's turns of the interview, one after the other.
    const DecodedAudio interview = AudioDecoder::decode(fixture(QStringLiteral("interview.flac")));
    DecodedAudio one;
    for (const TruthSpan &turn : truth()) {
        if (turn.label != QLatin1String("A"))
            continue;
        const auto from = interview.samples.begin() + qsizetype(turn.start * DecodedAudio::sampleRate);
        one.samples.insert(one.samples.end(), from, from + qsizetype((turn.end - turn.start + 0.5) * DecodedAudio::sampleRate));
    }
    LocalDiarizer diarizer({});
    diarizer.prepareModels(models, std::nullopt, false);
    QSet<QString> voices;
    for (const Diarizer::Segment &segment : diarizer.diarize(one))
        voices.insert(segment.speaker);
    EXPECT_EQ(voices, QSet<QString>{QStringLiteral("S1")});
}

// The label found for each true line, by the middle of the line.
QStringList labelsAt(const QList<Diarizer::Segment> &segments, const QList<TruthSpan> &lines, double offset = 0)
{
    QStringList labels;
    for (const TruthSpan &line : lines) {
        const double middle = offset + (line.start + line.end) / 2;
        QString label;
        for (const Diarizer::Segment &segment : segments) {
            if (segment.start <= middle && middle < segment.end)
                label = segment.speaker;
        }
        labels.append(label);
    }
    return labels;
}

// Two voices: the interviewer's lines (A, first heard) in one, the answers in
// the other.
void expectInterview(const QList<Diarizer::Segment> &segments, const QList<TruthSpan> &lines)
{
    QSet<QString> voices;
    for (const Diarizer::Segment &segment : segments)
        voices.insert(segment.speaker);
    EXPECT_EQ(voices.size(), 2);
    const QStringList found = labelsAt(segments, lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i], lines[i].label == QLatin1String("A") ? QStringLiteral("S1") : QStringLiteral("S2"));
    }
}

TEST_F(SpeakerDetection, CountsAQuietInterviewerWithShortQuestionsAsAVoice)
{
    // Two male voices; the interviewer asks three questions of under two
    // seconds, 10 dB below the long answers.
    // Told that there are two, the questions are still the second voice, not
    // a part of the answers.
    const QList<TruthSpan> lines = truth(QStringLiteral("interview-male.tsv"));
    const DecodedAudio audio = AudioDecoder::decode(fixture(QStringLiteral("interview-male.flac")));
    for (std::optional<int> speakers : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(speakers ? "asked for two" : "counted");
        DiarizerConfig config;
        config.clustering.numSpeakers = speakers;
        LocalDiarizer diarizer(config);
        diarizer.prepareModels(models, std::nullopt, false);
        expectInterview(diarizer.diarize(audio), lines);
    }
}

// The first `seconds` of the committed minute and a half of real voices
// (credit in interview-fr-ru.txt), with its true lines cut to match.
struct RealInterview {
    DecodedAudio audio;
    QList<TruthSpan> lines;
};

RealInterview realInterview(double seconds)
{
    RealInterview out{AudioDecoder::decode(fixture(QStringLiteral("interview-fr-ru.flac"))), {}};
    out.audio.samples.resize(std::min(out.audio.samples.size(), size_t(seconds * DecodedAudio::sampleRate)));
    for (const TruthSpan &line : truth(QStringLiteral("interview-fr-ru.tsv"))) {
        if (line.start < seconds)
            out.lines.append({line.start, std::min(line.end, seconds), line.label});
    }
    return out;
}

TEST_F(SpeakerDetection, CountsTheInterviewerOfShortQuestionsAmongRealVoices)
{
    // Studio recordings of two people (credit in interview-fr-ru.txt): short
    // questions in French, 4 s in the first minute and 5 s in the 90 s, and
    // the answers in Russian. A minute is too short for the criterion to set
    // so little speech apart, but the questions stand out beyond how far the
    // answers vary among themselves. In the longer cut the questions' cluster
    // must keep to the questions: refined fully before the count, it takes in
    // the pauses and answers around them and is merged away.
    for (const double seconds : {60.0, 90.0}) {
        SCOPED_TRACE(seconds);
        const RealInterview cut = realInterview(seconds);
        LocalDiarizer diarizer({});
        diarizer.prepareModels(models, std::nullopt, false);
        expectInterview(diarizer.diarize(cut.audio), cut.lines);
    }
}

TEST_F(SpeakerDetection, CountsAnInterviewerWhoseQuestionsHideAmongTheAnswersAtFirst)
{
    // Studio recordings of two people (credit in interview-it-en.txt): a man
    // asks four short questions in Italian, 7.5 s in all, and a woman answers
    // in English. Every cluster of the first cut that holds the questions
    // also holds answers, and so joins the answers' voice; cut finer, the
    // questions form a cluster of their own, heard in whole stretches of
    // speech, that stands out from the answers.
    const DecodedAudio audio = AudioDecoder::decode(fixture(QStringLiteral("interview-it-en.flac")));
    LocalDiarizer diarizer({});
    diarizer.prepareModels(models, std::nullopt, false);
    expectInterview(diarizer.diarize(audio), truth(QStringLiteral("interview-it-en.tsv")));
}

TEST_F(SpeakerDetection, TellsTwoCloseRealVoicesApartWhenToldTheirNumber)
{
    // Two women a few semitones apart: a French voice asks twice, about four
    // seconds in all, a Russian one answers for the rest of the minute.
    // Compared on frames not whitened by the clusters' own spread, the first
    // question went with the answers and three answers made the second voice.
    const RealInterview cut = realInterview(60);
    const QList<TruthSpan> &lines = cut.lines;
    DiarizerConfig config;
    config.clustering.numSpeakers = 2;
    LocalDiarizer diarizer(config);
    diarizer.prepareModels(models, std::nullopt, false);
    const QStringList found = labelsAt(diarizer.diarize(cut.audio), lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i], lines[i].label == QLatin1String("A") ? QStringLiteral("S1") : QStringLiteral("S2"));
    }
}

TEST_F(SpeakerDetection, FindsThreeVoicesAndNoMoreThanTheMaximum)
{
    // Both interviews one after the other: rms and slt, then kal and rms.
    DecodedAudio both = AudioDecoder::decode(fixture(QStringLiteral("interview.flac")));
    const double offset = both.seconds();
    const DecodedAudio second = AudioDecoder::decode(fixture(QStringLiteral("interview-male.flac")));
    both.samples.insert(both.samples.end(), second.samples.begin(), second.samples.end());
    QHash<QString, QString> voiceOf{{QStringLiteral("1A"), QStringLiteral("rms")}, {QStringLiteral("1B"), QStringLiteral("slt")},
                                    {QStringLiteral("2A"), QStringLiteral("kal")}, {QStringLiteral("2B"), QStringLiteral("rms")}};

    LocalDiarizer counting({});
    counting.prepareModels(models, std::nullopt, false);
    const QList<Diarizer::Segment> segments = counting.diarize(both);
    QStringList found = labelsAt(segments, truth());
    found += labelsAt(segments, truth(QStringLiteral("interview-male.tsv")), offset);
    QStringList voices;
    for (const TruthSpan &line : truth())
        voices.append(voiceOf[QLatin1Char('1') + line.label]);
    for (const TruthSpan &line : truth(QStringLiteral("interview-male.tsv")))
        voices.append(voiceOf[QLatin1Char('2') + line.label]);
    // One label per voice, and one voice per label.
    QHash<QString, QSet<QString>> labelsOfVoice, voicesOfLabel;
    for (qsizetype i = 0; i < found.size(); ++i) {
        labelsOfVoice[voices[i]].insert(found[i]);
        voicesOfLabel[found[i]].insert(voices[i]);
    }
    EXPECT_EQ(voicesOfLabel.size(), 3);
    for (auto it = labelsOfVoice.begin(); it != labelsOfVoice.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();

    // With at most two voices allowed, two is what comes out.
    QFile json(models + QStringLiteral("/diarizer.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll().replace("\"maxSpeakers\": 8", "\"maxSpeakers\": 2");
    json.close();
    QTemporaryDir two;
    QFile limited(two.filePath(QStringLiteral("diarizer.json")));
    ASSERT_TRUE(limited.open(QIODevice::WriteOnly));
    limited.write(text);
    limited.close();
    LocalDiarizer capped({});
    capped.prepareModels(two.path(), std::nullopt, false);
    QSet<QString> labels;
    for (const Diarizer::Segment &segment : capped.diarize(both))
        labels.insert(segment.speaker);
    EXPECT_EQ(labels, (QSet<QString>{QStringLiteral("S1"), QStringLiteral("S2")}));
}

TEST_F(SpeakerDetection, SilenceAndNoiseHaveNoVoices)
{
    for (const char *file : {"silence.wav", "noise.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(SpeakerDetector(engine, models).detect(fixture(QLatin1String(file))).isEmpty());
    }
}

QByteArray shipped()
{
    QFile file(resources() + QStringLiteral("/diarizer.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(SpeakerDetection, FailsClearly)
{
    const struct {
        const char *name;
        QByteArray json; // empty: no diarizer.json at all
        const char *says;
    } folders[] = {
        {"no parameters", {}, "diarizer.json"},
        {"not JSON", "{", "not a JSON object"},
        {"the earlier revision", "{\"revision\":8}", "another engine revision"},
        {"a section missing", "{\"revision\":9}", "\"features\" is missing"},
        {"a setting missing", shipped().replace("\"givenExtraClusters\": 2, ", ""),
         "\"clustering.givenExtraClusters\" must be a number"},
        {"a spread setting out of range", shipped().replace("\"spreadBlockSeconds\": 3", "\"spreadBlockSeconds\": 0"),
         "\"clustering.spreadBlockSeconds\" must be a number from 0.1 to 600"},
        {"a share over one", shipped().replace("\"wholeStretchShare\": 0.5", "\"wholeStretchShare\": 1.5"),
         "\"clustering.wholeStretchShare\" must be a number from 0 to 1"},
    };
    for (const auto &c : folders) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        if (!c.json.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("diarizer.json")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.json);
        }
        try {
            SpeakerDetector(engine, folder.path()).detect(fixture(QStringLiteral("interview.flac")));
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &error) {
            EXPECT_THAT(error.description().toStdString(), ::testing::HasSubstr(c.says));
        }
    }

    const struct {
        const char *file;
        const char *says;
    } recordings[] = {
        {"not-audio.wav", "Invalid data found when processing input"},
        {"no-audio.mp4", "no audio stream"},
    };
    for (const auto &c : recordings) {
        SCOPED_TRACE(c.file);
        try {
            SpeakerDetector(engine, models).detect(fixture(QLatin1String(c.file)));
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &error) {
            EXPECT_EQ(error.description().toStdString(), c.says);
        }
    }

    LocalDiarizer unprepared({});
    EXPECT_THROW(unprepared.process(fixture(QStringLiteral("interview.flac"))), PlatformError);
}

TEST(GaussianStatistics, TellsTwoSetsApartOnlyWhenTheyDiffer)
{
    // Two-dimensional frames on a fixed lattice: b is a copy of a, c is a
    // shifted by three of its spreads, d is a stretched along one axis.
    std::vector<std::array<float, 2>> a, b, c, d;
    for (int i = 0; i < 200; ++i) {
        const float x = float(i % 20) / 10.0f - 1.0f, y = float((i * 7) % 13) / 6.5f - 1.0f;
        a.push_back({x, y});
        b.push_back({x, y});
        c.push_back({x + 1.8f, y});
        d.push_back({x, 4.0f * y});
    }
    auto stats = [](const std::vector<std::array<float, 2>> &frames) {
        GaussianStatistics g(2);
        for (const auto &f : frames)
            g.add(f.data());
        return g;
    };
    EXPECT_NEAR(GaussianStatistics::likelihoodRatio(stats(a), stats(b)), 0, 1e-6);
    const double shifted = GaussianStatistics::likelihoodRatio(stats(a), stats(c));
    const double stretched = GaussianStatistics::likelihoodRatio(stats(a), stats(d));
    EXPECT_GT(shifted, 50);
    EXPECT_GT(stretched, 50);

    // Statistics of two sets added up are those of their union.
    GaussianStatistics joined = stats(a);
    joined.add(stats(c));
    std::vector<std::array<float, 2>> both = a;
    both.insert(both.end(), c.begin(), c.end());
    EXPECT_EQ(joined.count(), 400);
    EXPECT_NEAR(joined.halfCountLogDeterminant(), stats(both).halfCountLogDeterminant(), 1e-6);
    EXPECT_DOUBLE_EQ(GaussianStatistics::parameters(2), 5);
}

TEST(DiagonalGmm, SharesEachFrameAmongItsComponents)
{
    // Two tight groups of one-dimensional frames, around -5 and +5, one
    // after the other as two voices' frames come in time.
    std::vector<float> frames;
    for (int i = 0; i < 100; ++i)
        frames.push_back((i < 50 ? -5.0f : 5.0f) + float(i % 10) / 50.0f);
    const DiagonalGmm gmm(frames, int(frames.size()), 1, 2, 10);
    ASSERT_EQ(gmm.components(), 2);
    const int low = gmm.mean(0)[0] < gmm.mean(1)[0] ? 0 : 1;
    EXPECT_NEAR(gmm.mean(low)[0], -4.9, 0.2);
    EXPECT_NEAR(gmm.mean(1 - low)[0], 5.1, 0.2);
    EXPECT_NEAR(gmm.weight(low), 0.5, 0.01);
    const struct {
        const char *name;
        float x;
        double lowShare;
    } cases[] = {
        {"by the low group", -5.0f, 1.0},
        {"by the high group", 5.0f, 0.0},
        {"halfway", float((gmm.mean(0)[0] + gmm.mean(1)[0]) / 2), 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double shares[2];
        gmm.posteriors(&c.x, shares);
        EXPECT_NEAR(shares[0] + shares[1], 1.0, 1e-12);
        EXPECT_NEAR(shares[low], c.lowShare, 0.01);
    }
}

TEST(SpeakerModelFolder, HoldsThisRevisionsParametersAndMarker)
{
    EXPECT_EQ(SpeakerDetector::revisionMarker, QStringLiteral(".revision-%1").arg(DiarizerParameters::revision));
    EXPECT_TRUE(QFile::exists(resources() + QLatin1Char('/') + SpeakerDetector::revisionMarker));
    EXPECT_EQ(DiarizerParameters::read(resources()), DiarizerParameters{});
}

} // namespace
} // namespace velmora
