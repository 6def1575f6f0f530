/*
 * Tests the preparation of the model folder on real files in a temporary directory, and detection
 * against a fake engine that records its calls. The folder tests share a source without the
 * revision marker; those that need a complete source add it themselves. The last test covers the
 * JSON form of the spans that detection returns.
 */
#include "core/transcripts/speaker_detector.h"

#include "core/study/platform_error.h"
#include "core/test_support/json_round_trip.h"
#include "core/transcripts/diarization_engine.h"
#include "core/transcripts/diarizer.h"
#include "core/transcripts/file_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace velmora {
namespace {

// ASSERT_TRUE returns from this helper only, so the test that called it goes on, marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file and an empty one both read as empty, so the tests check the empty marker with
// QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrepareCopy : public ::testing::Test {
protected:
    // The source holds one file at the top and one in a subfolder, so that copying has to recurse.
    // The destination does not exist yet.
    void SetUp() override
    {
        source = dir.filePath(QStringLiteral("resources/speaker-diarization"));
        into = dir.filePath(QStringLiteral("data/Models"));
        target = into + QStringLiteral("/speaker-diarization");
        writeFile(source + QStringLiteral("/diarizer.json"), "{\"revision\":1}");
        writeFile(source + QStringLiteral("/sub/part.bin"), "part");
    }

    QTemporaryDir dir;
    QString source, into, target;
};

TEST_F(PrepareCopy, CopiesAFreshFolderWithItsMarker)
{
    writeFile(source + QLatin1Char('/') + SpeakerDetector::revisionMarker, "");
    EXPECT_EQ(SpeakerDetector::prepareCopy(source, into), target);
    EXPECT_EQ(readFile(target + QStringLiteral("/diarizer.json")), "{\"revision\":1}");
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/part.bin")), "part");
    EXPECT_TRUE(QFile::exists(target + QLatin1Char('/') + SpeakerDetector::revisionMarker));
}

TEST_F(PrepareCopy, LeavesACompleteCopyAloneEvenWithoutItsSource)
{
    writeFile(target + QLatin1Char('/') + SpeakerDetector::revisionMarker, "");
    writeFile(target + QStringLiteral("/diarizer.json"), "kept");
    // With the source gone, an attempt to copy would throw; success shows that the marker alone
    // decides.
    QDir(source).removeRecursively();
    EXPECT_EQ(SpeakerDetector::prepareCopy(source, into), target);
    EXPECT_EQ(readFile(target + QStringLiteral("/diarizer.json")), "kept");
}

TEST_F(PrepareCopy, ReplacesACopyWithoutTheMarker)
{
    writeFile(source + QLatin1Char('/') + SpeakerDetector::revisionMarker, "");
    // An older revision's copy: its own marker, a stale file.
    writeFile(target + QStringLiteral("/.revision-0"), "");
    writeFile(target + QStringLiteral("/stale.json"), "old");
    // The old marker has a different name, so the folder counts as incomplete and is removed
    // before the copy.
    EXPECT_EQ(SpeakerDetector::prepareCopy(source, into), target);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/stale.json")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/.revision-0")));
    EXPECT_EQ(readFile(target + QStringLiteral("/diarizer.json")), "{\"revision\":1}");
}

TEST_F(PrepareCopy, FailsAsCorruptWhenTheSourceLacksTheMarker)
{
    try {
        SpeakerDetector::prepareCopy(source, into);
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(error.kind(), FileError::Kind::readCorruptFile);
        // The error names the copy, not the source that lacked the marker.
        EXPECT_EQ(error.path(), target);
    }
    // Left in place, and copied again next time.
    EXPECT_EQ(readFile(target + QStringLiteral("/diarizer.json")), "{\"revision\":1}");
    writeFile(source + QLatin1Char('/') + SpeakerDetector::revisionMarker, "");
    // The folder left by the failed call has no marker, so it is removed and copied anew, this
    // time with one.
    EXPECT_EQ(SpeakerDetector::prepareCopy(source, into), target);
}

TEST_F(PrepareCopy, PassesFileSystemFailuresThrough)
{
    {
        SCOPED_TRACE("destination below a file");
        // A regular file stands where a parent directory is needed, so creating the destination
        // fails.
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        EXPECT_THROW(SpeakerDetector::prepareCopy(source, dir.filePath(QStringLiteral("plain/Models"))), PlatformError);
    }
    {
        SCOPED_TRACE("no source folder");
        // Here the destination can be created, and the failure comes from listing the source.
        EXPECT_THROW(SpeakerDetector::prepareCopy(dir.filePath(QStringLiteral("missing")), into), PlatformError);
    }
}

// An engine that records what detection asked of it.
struct FakeDiarizationEngine : DiarizationEngine {
    // The engine's interface is const, so whatever its methods record has to be mutable.
    mutable bool offline = false;
    mutable std::optional<DiarizerConfig> made;
    mutable QStringList calls;
    QList<Diarizer::Segment> segments;
    bool processFails = false;

    // Refers back to the engine that made it, so the engine must outlive it. Its calls land in the
    // engine's list, which can still be read after detect has destroyed the diarizer.
    struct FakeDiarizer : Diarizer {
        const FakeDiarizationEngine &engine;
        explicit FakeDiarizer(const FakeDiarizationEngine &e) : engine(e) {}
        void prepareModels(const QString &folder, const std::optional<ModelConfig> &config, bool force) override
        {
            // Booleans are written as 0 or 1: no model configuration and no force gives "prepare
            // <folder> 0 0".
            engine.calls.append(QStringLiteral("prepare %1 %2 %3").arg(folder).arg(config.has_value()).arg(force));
        }
        QList<Segment> process(const QString &path, const std::function<void(double)> &progress) override
        {
            // The last figure tells whether a progress callback was passed.
            engine.calls.append(QStringLiteral("process %1 %2").arg(path).arg(bool(progress)));
            // Thrown after the call is recorded, as a recording that cannot be read would fail in
            // the middle of detection.
            if (engine.processFails)
                throw PlatformError(QStringLiteral("no audio stream"));
            return engine.segments;
        }
    };

    void setOffline(bool on) const override { offline = on; }
    DiarizerConfig offlineDefault() const override { return {}; }
    std::unique_ptr<Diarizer> makeDiarizer(const DiarizerConfig &config) const override
    {
        made = config;
        return std::make_unique<FakeDiarizer>(*this);
    }
};

TEST(SpeakerDetector, DrivesTheEngineOfflineAndKeepsItsSegmentsAsTheyAre)
{
    FakeDiarizationEngine engine;
    // The later segment comes first, so sorting by time would be noticed. The times are exact in
    // binary, so they can be compared for equality after conversion to double.
    engine.segments = {{QStringLiteral("S2"), 3.25f, 5.0f}, {QStringLiteral("S1"), 1.5f, 3.25f}};
    const SpeakerDetector detector(engine, QStringLiteral("/models/speaker-diarization"));
    const QList<SpeakerSpan> spans = detector.detect(QStringLiteral("/rec.wav"));
    EXPECT_TRUE(engine.offline);
    // Without a speaker count the engine's default configuration must arrive untouched.
    EXPECT_EQ(engine.made, DiarizerConfig{});
    // The order matters too: the models are prepared before the recording is processed.
    EXPECT_EQ(engine.calls, (QStringList{"prepare /models/speaker-diarization 0 0", "process /rec.wav 0"}));
    EXPECT_EQ(spans, (QList<SpeakerSpan>{{3.25, 5.0, "S2"}, {1.5, 3.25, "S1"}}));

    // The second run makes a new diarizer, and the count given must reach its clustering settings.
    detector.detect(QStringLiteral("/rec.wav"), 2);
    EXPECT_EQ(engine.made->clustering.numSpeakers, 2);
}

TEST(SpeakerDetector, PassesEngineFailuresThrough)
{
    FakeDiarizationEngine engine;
    engine.processFails = true;
    // The failure arises in process and must leave detect with its type unchanged.
    EXPECT_THROW(SpeakerDetector(engine, QStringLiteral("/m")).detect(QStringLiteral("/rec.mp4")), PlatformError);
}

TEST(SpeakerSpan, RoundTripsThroughJson)
{
    const SpeakerSpan span{1.5, 3.25, QStringLiteral("S1")};
    const QByteArray json = testing_support::toJson(span);
    // The exact text fixes the key order as well as the names, so a reordered encoder fails here.
    EXPECT_EQ(json, "{\"end\":3.25,\"speaker\":\"S1\",\"start\":1.5}");
    const SpeakerSpan back = testing_support::fromJson<SpeakerSpan>(json);
    EXPECT_EQ(back, span);
    EXPECT_EQ(qHash(back), qHash(span));
    // The speaker is missing, and decoding must refuse it rather than leave an empty label.
    EXPECT_THROW(testing_support::fromJson<SpeakerSpan>("{\"end\":3.25,\"start\":1.5}"), DecodingError);
}

} // namespace
} // namespace velmora
