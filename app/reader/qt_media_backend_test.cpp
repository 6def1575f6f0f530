// The real player on the committed recordings, through GStreamer. With no
// sound device (as in CI) the audio goes to a sink that keeps time, so the
// position runs and the end comes. Every wait is bounded.
#include "app/reader/qt_media_backend.h"

#include "app/reader/playback.h"
#include "core/study/bookmark.h"
#include "core/study/interview_record.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>
#include <QVideoWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(VELMORA_MEDIA_FIXTURES "/") + QLatin1String(name);
}

// Runs the event loop in steps of 20 ms until `done` holds or the time is up, so player signals
// are delivered meanwhile. The condition is asked once more at the end, so one that came true
// during the last step still counts.
bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QTest::qWait(20);
    return done();
}

struct Opened {
    bool loaded = false;
    bool failed = false;
    bool video = false;
};

// Loads a file and records which signals came. If neither `loaded` nor `failed` arrives within 15
// seconds, both flags stay false and the caller's check fails.
Opened open(QtMediaBackend &backend, const QString &path)
{
    Opened opened;
    // Connected before `load`, so that no signal can be missed.
    QObject::connect(&backend, &MediaBackend::loaded, [&] { opened.loaded = true; });
    QObject::connect(&backend, &MediaBackend::failed, [&] { opened.failed = true; });
    QObject::connect(&backend, &MediaBackend::hasVideoChanged, [&](bool video) { opened.video = video; });
    backend.load(QUrl::fromLocalFile(path));
    waitFor([&] { return opened.loaded || opened.failed; }, 15000);
    // The picture is known with the tracks, or just after.
    QTest::qWait(100);
    // The handlers above refer to the local `opened`. They have to be cut off before it goes out
    // of scope, as the backend lives on in the caller.
    backend.disconnect();
    return opened;
}

TEST(QtMediaBackend, OpensTheCommittedRecordings)
{
    struct Case {
        const char *file;
        bool video;
        double duration;
    };
    // A duration of 0 means that the length isn't checked for that file. The others may differ by
    // a tenth of a second, as containers and codecs round the length differently.
    const Case cases[] = {
        {"sentence.flac", false, 4.218}, {"sentence.m4a", false, 4.218}, {"sentence.mp4", true, 4.4},
        {"sentence.mov", true, 4.4},     {"sentence.wav", false, 0},     {"no-audio.mp4", true, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A new backend for each file, so the signals and tracks of one can't be taken for those
        // of the next.
        QtMediaBackend backend;
        const Opened opened = open(backend, fixture(c.file));
        ASSERT_TRUE(opened.loaded) << "a missing plug-in?";
        EXPECT_EQ(opened.video, c.video);
        if (c.duration > 0) {
            EXPECT_NEAR(backend.duration(), c.duration, 0.1);
        }
    }
    QtMediaBackend backend;
    EXPECT_TRUE(open(backend, fixture("not-audio.wav")).failed);
}

InterviewRecord recording(const char *file, double duration)
{
    InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.duration = duration;
    interview.sourceBookmark = Bookmark::make(fixture(file));
    return interview;
}

// Runs `Playback` on the real player from loading to the end, in real time.
TEST(QtMediaBackend, PlaysToTheEndWithoutASoundDevice)
{
    Playback playback;
    QList<std::tuple<double, double, bool>> heard;
    playback.onHeard = [&](double from, double to, bool end) { heard.append({from, to, end}); };
    playback.load(recording("sentence.flac", 4.218));
    ASSERT_TRUE(playback.available());
    // The length is known once the media has been read, so a positive duration shows that loading
    // got that far.
    ASSERT_TRUE(waitFor([&] { return playback.backend().duration() > 0; }, 15000));
    playback.toggle();
    ASSERT_TRUE(playback.isPlaying());
    ASSERT_TRUE(waitFor([&] { return playback.time() > 0.5; }, 10000)) << "the position runs";
    // Waits for a report with the end flag, not for the first report, since one without the flag
    // can come before it.
    ASSERT_TRUE(waitFor([&] { return !heard.isEmpty() && std::get<2>(heard.last()); }, 15000)) << "the end comes";
    EXPECT_FALSE(playback.isPlaying());
    // Exactly the record's duration, not the length the player measured, which may differ
    // slightly.
    EXPECT_DOUBLE_EQ(std::get<1>(heard.last()), 4.218);
}

TEST(QtMediaBackend, ASeekAsLoadingEndsHoldsOnceItPlays)
{
    Playback playback;
    // Seeks from inside the `loaded` signal, the moment at which a player may still put its
    // position back to the start.
    QObject::connect(&playback.backend(), &MediaBackend::loaded, &playback, [&] { playback.seek(3); });
    playback.load(recording("sentence.m4a", 4.218));
    ASSERT_TRUE(waitFor([&] { return playback.time() == 3; }, 15000));
    playback.toggle();
    QTest::qWait(300);
    // After 300 ms of playing, a lost seek would show as a time near 0. One that held gives 3 or a
    // little more.
    EXPECT_GE(playback.time(), 3);
    playback.stop();
}

TEST(QtMediaBackend, ShowsThePictureInAVideoWidget)
{
    Playback playback;
    QList<bool> ends;
    playback.onHeard = [&](double, double, bool end) { ends.append(end); };
    playback.load(recording("sentence.mp4", 4.4));
    ASSERT_NE(playback.player(), nullptr);
    QVideoWidget picture;
    picture.resize(320, 176);
    picture.show();
    // The picture is attached while the file may still be loading; `hasVideo` turns true when the
    // player reports a video track.
    playback.player()->setVideoOutput(&picture);
    ASSERT_TRUE(waitFor([&] { return playback.hasVideo(); }, 15000));
    playback.toggle();
    EXPECT_TRUE(waitFor([&] { return ends.contains(true); }, 15000));
}

// The file exists, so the failure comes from the player and not from the bookmark. That is why
// availability is awaited here and not checked straight after `load`.
TEST(QtMediaBackend, NotMediaIsUnavailableAndTheTranscriptStaysReadable)
{
    Playback playback;
    playback.load(recording("not-audio.wav", 10));
    EXPECT_TRUE(waitFor([&] { return !playback.available(); }, 15000));
    playback.toggle();
    EXPECT_FALSE(playback.isPlaying());
}

} // namespace
} // namespace velmora
