#include "platform/diarization/local_diarization_engine.h"
#include "platform/diarization/local_diarizer.h"

#include "core/study/platform_error.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/speaker_detector.h"
#include "platform/audio/audio_decoder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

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

QList<TruthSpan> truth()
{
    QList<TruthSpan> spans;
    QFile file(fixture(QStringLiteral("interview.tsv")));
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

TEST_F(SpeakerDetection, SilenceAndNoiseHaveNoVoices)
{
    for (const char *file : {"silence.wav", "noise.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(SpeakerDetector(engine, models).detect(fixture(QLatin1String(file))).isEmpty());
    }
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
        {"the earlier revision", "{\"revision\":1}", "another engine revision"},
        {"a section missing", "{\"revision\":2}", "\"features\" is missing"},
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

TEST(SpeakerModelFolder, HoldsThisRevisionsParametersAndMarker)
{
    EXPECT_EQ(SpeakerDetector::revisionMarker, QStringLiteral(".revision-%1").arg(DiarizerParameters::revision));
    EXPECT_TRUE(QFile::exists(resources() + QLatin1Char('/') + SpeakerDetector::revisionMarker));
    EXPECT_EQ(DiarizerParameters::read(resources()), DiarizerParameters{});
}

} // namespace
} // namespace velmora
