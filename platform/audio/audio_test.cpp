#include "platform/audio/audio_decoder.h"
#include "platform/audio/voice_activity.h"

#include "core/study/platform_error.h"
#include "core/test_support/test_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cmath>

namespace velmora {
namespace {

QString fixture(const char *name)
{
    return testing_support::fixturePath(QStringLiteral("platform/testdata/") + QLatin1String(name));
}

double rms(const std::vector<qint16> &samples)
{
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST(AudioDecoder, ReadsEveryContainerAsSixteenKilohertzMono)
{
    const DecodedAudio reference = AudioDecoder::decode(fixture("sentence.wav"));
    ASSERT_NEAR(reference.seconds(), 4.218, 0.001);
    const struct {
        const char *file;
        double tolerance;
    } cases[] = {
        {"sentence.flac", 0.001}, {"sentence.mp3", 0.06}, {"sentence.m4a", 0.06},
        {"sentence.ogg", 0.06},   {"sentence.mp4", 0.06}, {"sentence.mov", 0.06},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        double progress = -1;
        const DecodedAudio audio = AudioDecoder::decode(fixture(c.file), [&](double p) { progress = p; });
        EXPECT_NEAR(audio.seconds(), reference.seconds(), c.tolerance);
        // The same loudness: mixed down and resampled, not garbled.
        EXPECT_NEAR(rms(audio.samples) / rms(reference.samples), 1.0, 0.1);
        EXPECT_GT(progress, 0.5);
        EXPECT_LE(progress, 1.0);
    }
    EXPECT_EQ(AudioDecoder::decode(fixture("sentence.flac")).samples, reference.samples);
}

TEST(AudioDecoder, SaysWhyAFileCannotBeRead)
{
    const struct {
        const char *file;
        const char *description;
    } cases[] = {
        {"not-audio.wav", "Invalid data found when processing input"},
        {"no-audio.mp4", "no audio stream"},
        {"missing.wav", "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            AudioDecoder::decode(fixture(c.file));
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &error) {
            EXPECT_EQ(error.description().toStdString(), c.description);
        }
    }
}

TEST(AudioDecoder, KeepsWhatDecodesOfADamagedRecording)
{
    QFile wav(fixture("sentence.wav")), mp3(fixture("sentence.mp3"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray wavBytes = wav.readAll();
    const QByteArray mp3Bytes = mp3.readAll();
    QByteArray corrupt = mp3Bytes;
    corrupt.replace(8000, 3000, QByteArray(3000, '\0'));
    // The frame count of the mp3's Info header, raised to claim nearly two years.
    QByteArray boastful = mp3Bytes;
    const qsizetype info = boastful.indexOf("Info");
    ASSERT_GT(info, 0);
    boastful.replace(info + 8, 4, QByteArray("\x7f\xff\xff\xff", 4));
    const struct {
        const char *name;
        const char *suffix;
        QByteArray bytes;
        double low, high; // seconds kept; both 0: nothing decodes
    } cases[] = {
        {"cut off inside its last sample", ".wav", wavBytes.chopped(1), 4.2, 4.22},
        {"a corrupt stretch of frames", ".mp3", corrupt, 3.0, 4.28},
        {"a header claiming years of sound", ".mp3", boastful, 4.16, 4.28},
        {"only a header and half a sample", ".wav", wavBytes.left(45), 0, 0},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name) + QLatin1String(c.suffix));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        if (c.high == 0) {
            try {
                AudioDecoder::decode(path);
                ADD_FAILURE() << "no error";
            } catch (const PlatformError &error) {
                EXPECT_EQ(error.description().toStdString(), "Invalid data found when processing input");
            }
            continue;
        }
        const double seconds = AudioDecoder::decode(path).seconds();
        EXPECT_GE(seconds, c.low);
        EXPECT_LE(seconds, c.high);
    }
}

TEST(AudioDecoder, OutputIsBoundedAtFourHours)
{
    QFile wav(fixture("sentence.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    QByteArray bytes = wav.readAll();
    ASSERT_EQ(bytes.mid(12, 4), "fmt ");
    ASSERT_EQ(bytes.mid(22, 2), QByteArray("\x01\x00", 2)) << "a mono fixture";
    // The same samples under a header claiming 1 Hz: about a billion
    // samples at 16 kHz.
    bytes.replace(24, 4, QByteArray("\x01\x00\x00\x00", 4));
    bytes.replace(28, 4, QByteArray("\x02\x00\x00\x00", 4));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one-hertz.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    try {
        AudioDecoder::decode(path);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &error) {
        EXPECT_EQ(error.description().toStdString(), "the recording is too long or damaged");
    }
}

TEST(VoiceActivity, FindsTheSentenceAndNothingInSilenceOrNoise)
{
    const VoiceActivity::Settings settings;
    const DecodedAudio sentence = AudioDecoder::decode(fixture("sentence.wav"));
    const auto regions = VoiceActivity::regions(VoiceActivity::frameEnergies(sentence.samples), settings);
    ASSERT_EQ(regions.size(), 1u);
    // Speech runs from 1.0 s to 3.72 s; the region is padded by 0.1 s.
    EXPECT_NEAR(regions[0].first / 100.0, 0.9, 0.05);
    EXPECT_NEAR(regions[0].end / 100.0, 3.82, 0.05);

    for (const char *file : {"silence.wav", "noise.wav"}) {
        SCOPED_TRACE(file);
        const DecodedAudio audio = AudioDecoder::decode(fixture(file));
        EXPECT_TRUE(VoiceActivity::regions(VoiceActivity::frameEnergies(audio.samples), settings).empty());
    }
    EXPECT_TRUE(VoiceActivity::regions({}, settings).empty());
}

// Frame energies of talk: stretches of speech at 70 dB, each rising from and
// falling back to the floor over eight frames, between pauses at the floor.
struct Talk {
    std::vector<float> energies;
    std::vector<VoiceActivity::Region> speech; // where the energy is above the floor
};

void addSpeech(Talk &talk, int frames)
{
    const int first = int(talk.energies.size());
    const float floor = talk.energies.empty() ? 10.f : talk.energies.back();
    for (int i = 0; i < frames; ++i) {
        const int edge = std::min(i, frames - 1 - i);
        talk.energies.push_back(edge < 8 ? floor + (70.f - floor) * float(edge + 1) / 9.f : 70.f);
    }
    talk.speech.push_back({first, first + frames});
}

void addPause(Talk &talk, int frames, float level)
{
    // A little unevenness, as a room's noise has.
    for (int i = 0; i < frames; ++i)
        talk.energies.push_back(level + (i % 3 == 0 ? 1.f : 0.f));
}

TEST(VoiceActivity, FollowsTheSpeechInContinuousTalkAndANoiseFloorThatChanges)
{
    // Only the edges' outermost frames, within 6 dB of the floor, may fall
    // outside.
    auto expectSpeech = [](const Talk &talk) {
        VoiceActivity::Settings settings;
        settings.closeGap = 0.05;
        settings.pad = 0;
        const auto found = VoiceActivity::regions(talk.energies, settings);
        ASSERT_EQ(found.size(), talk.speech.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(found[i].first, talk.speech[i].first, 2);
            EXPECT_NEAR(found[i].end, talk.speech[i].end, 2);
        }
    };
    {
        SCOPED_TRACE("pauses of 0.2 s in long speech: a tenth of the frames lies inside the speech");
        Talk talk;
        addPause(talk, 50, 10);
        for (int i = 0; i < 12; ++i) {
            addSpeech(talk, 250 + 17 * i);
            addPause(talk, 20, 10);
        }
        expectSpeech(talk);
    }
    {
        SCOPED_TRACE("the noise rises by 25 dB over 20 s, past where speech started at first");
        Talk talk;
        for (int i = 0; i <= 10; ++i) {
            addPause(talk, 50, 20.f + 2.5f * float(i));
            addSpeech(talk, 150);
        }
        addPause(talk, 50, 45);
        expectSpeech(talk);
    }
}

TEST(VoiceActivity, SplitsLongRegionsAtTheirQuietestFrame)
{
    std::vector<float> energies(1000, 60.f);
    energies[420] = 10.f;
    energies[700] = 20.f;
    const auto parts = VoiceActivity::limitLength({{0, 1000}}, energies, 450);
    EXPECT_EQ(parts, (std::vector<VoiceActivity::Region>{{0, 420}, {420, 700}, {700, 1000}}));
}

} // namespace
} // namespace velmora
