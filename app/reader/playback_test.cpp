/*
 * Drives `Playback` through a fake media backend, feeding it time reports by hand so that the
 * results don't depend on a clock or a sound device. The fixture gives the fake to a new
 * `Playback`, keeps a plain pointer to look into it, and collects each call of `onHeard` in a
 * list. Tests then load a record, toggle play, send ticks or backend signals, and compare the
 * list, the playback's state or the calls the fake counted. The stored speed is the one thing that
 * outlives a `Playback`, so it is removed before and after each test.
 */
#include "app/reader/playback.h"

#include "app/reader/testing/fake_media_backend.h"
#include "core/study/bookmark.h"
#include "core/study/interview_record.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using testing_support::FakeMediaBackend;

// One call of `onHeard`: the stretch in seconds, and whether it was closed by the recording's end.
struct Heard {
    double from, to;
    bool end;
};

// Each call makes a new id, so two calls stand for two different interviews. The bookmark points
// at a file that exists, since a missing one would leave the playback unavailable and `toggle`
// without effect.
InterviewRecord recorded(double duration = 60)
{
    InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.code = QStringLiteral("P1");
    interview.duration = duration;
    interview.sourceBookmark = Bookmark::make(QStringLiteral(VELMORA_MEDIA_FIXTURES "/sentence.flac"));
    return interview;
}

class PlaybackTest : public testing::Test {
public:
    void SetUp() override
    {
        // Must come before the `Playback` is made, because a new one takes its speed from this
        // setting.
        QSettings().remove(Playback::rateKey);
        heard.clear();
        auto fake = std::make_unique<FakeMediaBackend>();
        // Taken before the move, after which the playback owns the fake. The pointer is good for
        // as long as that `Playback` lives.
        backend = fake.get();
        playback = std::make_unique<Playback>(std::move(fake));
        playback->onHeard = [this](double from, double to, bool end) { heard.append({from, to, end}); };
    }
    void TearDown() override { QSettings().remove(Playback::rateKey); }

    // Reports every tenth of a second from `from` to `to`, both included.
    void ticks(double from, double to)
    {
        // Counts in whole tenths, so rounding errors don't add up over a long run. `ticks(3, 3.5)`
        // goes from 30 to 35 and sends six reports.
        for (long i = std::lround(from * 10); i <= std::lround(to * 10); ++i)
            playback->tick(double(i) / 10);
    }
    void expectHeard(const QList<Heard> &expected)
    {
        // Stops this helper when the counts differ, so the loop below can't index past the end of
        // `heard`.
        ASSERT_EQ(heard.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(heard[i].from, expected[i].from, 1e-9);
            EXPECT_NEAR(heard[i].to, expected[i].to, 1e-9);
            EXPECT_EQ(heard[i].end, expected[i].end);
        }
    }

    FakeMediaBackend *backend = nullptr;
    std::unique_ptr<Playback> playback;
    QList<Heard> heard;
};

TEST_F(PlaybackTest, ReportsWhatWasReallyHeard)
{
    struct Case {
        const char *name;
        float rate;
        std::function<void(PlaybackTest &)> run;
        QList<Heard> heard;
    };
    // Each case starts with a loaded recording of 60 seconds, already playing, and lists the
    // stretches that must have been handed over by the time `run` returns. A stretch still open
    // then is not in the list.
    const Case cases[] = {
        {"continuous play in pieces of five seconds", 1,
         [](PlaybackTest &t) {
             t.ticks(0, 12);
             t.playback->toggle();
         },
         {{0, 5, false}, {5, 10, false}, {10, 12, false}}},
        {"three seconds a report is continuous at 2x", 2, [](PlaybackTest &t) {
             // At 2x a step of three seconds still joins on. The stretch passes five seconds with
             // the report at 6 and is handed over whole, as 0 to 6, not cut at 5.
             for (const double at : {0.0, 3.0, 6.0})
                 t.playback->tick(at);
         },
         {{0, 6, false}}},
        {"more than 1.5 s a report is a jump at 0.75x", 0.75F, [](PlaybackTest &t) {
             // The step from 0 to 1.5 is just within the limit and counts as heard. The next, from
             // 1.5 to 3.1, is 1.6 seconds, so it closes the stretch at 1.5 and the time jumped
             // over isn't counted.
             for (const double at : {0.0, 1.5, 3.1})
                 t.playback->tick(at);
         },
         {{0, 1.5, false}}},
        {"a pause after three seconds", 1,
         [](PlaybackTest &t) {
             t.ticks(0, 3);
             t.playback->toggle();
         },
         {{0, 3, false}}},
        {"a pause right after starting", 1,
         [](PlaybackTest &t) {
             // A single report opens a stretch without length, and the pause must not hand over an
             // empty one.
             t.playback->tick(0);
             t.playback->toggle();
         },
         {}},
        {"a seek back while playing", 1,
         [](PlaybackTest &t) {
             // The first piece, 0 to 5, goes out for its length. The report at 3 closes the rest
             // at 8, and the half second after it stays open as nothing ends it.
             t.ticks(0, 8);
             t.ticks(3, 3.5);
         },
         {{0, 5, false}, {5, 8, false}}},
        {"the end, up to the recording's length", 1,
         [](PlaybackTest &t) {
             // The last report is at 2, yet the stretch must end at 60: the end of the media
             // counts as the record's whole duration.
             t.ticks(0, 2);
             emit t.backend->ended();
         },
         {{0, 60, true}}},
        {"a player error keeps what was heard", 1,
         [](PlaybackTest &t) {
             t.ticks(0, 3);
             emit t.backend->failed(QStringLiteral("broken"));
         },
         {{0, 3, false}}},
        {"another interview after the first was heard", 1,
         [](PlaybackTest &t) {
             // Loading closes the open stretch first, so the two seconds aren't lost with the
             // change of interview.
             t.ticks(0, 2);
             t.playback->load(recorded());
         },
         {{0, 2, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, so that one case's open stretch, speed or reports can't reach
        // the next.
        SetUp();
        playback->setRate(c.rate);
        playback->load(recorded());
        playback->toggle();
        ASSERT_TRUE(playback->isPlaying());
        c.run(*this);
        expectHeard(c.heard);
    }
}

// Follows one playback through its states in order: nothing loaded, loaded, sought, playing,
// ended, playing again and stopped. Each step builds on the one before, so the counts of loads,
// plays and signals depend on the order.
TEST_F(PlaybackTest, PlayingAndSeeking)
{
    QSignalSpy playing(playback.get(), &Playback::isPlayingChanged);
    playback->toggle();
    EXPECT_FALSE(playback->isPlaying()) << "nothing is loaded";
    EXPECT_EQ(playing.size(), 0);

    playback->load(recorded(30));
    EXPECT_TRUE(playback->available());
    EXPECT_DOUBLE_EQ(playback->duration(), 30);
    ASSERT_EQ(backend->loads.size(), 1);
    EXPECT_EQ(backend->loads[0].toLocalFile(), QStringLiteral(VELMORA_MEDIA_FIXTURES "/sentence.flac"));

    // A negative, undefined or infinite time must come out as 0 and not reach the playback's time
    // as it is.
    for (const double odd : {-4.0, std::nan(""), double(INFINITY)}) {
        playback->seek(odd);
        EXPECT_DOUBLE_EQ(playback->time(), 0);
    }
    playback->seek(12.5);
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 12.5);
    // A seek lost while loading ended is made again as play starts.
    backend->at = 0;
    playback->toggle();
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 12.5);
    EXPECT_EQ(backend->plays, 1);
    // One change so far: the toggle with nothing loaded sent no signal, and neither did loading or
    // seeking.
    EXPECT_EQ(playing.size(), 1);

    // After the end the next play starts from the beginning.
    playback->tick(29.9);
    emit backend->ended();
    EXPECT_FALSE(playback->isPlaying());
    playback->toggle();
    EXPECT_DOUBLE_EQ(playback->time(), 0);
    EXPECT_DOUBLE_EQ(backend->seeks.last(), 0);

    playback->stop();
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_TRUE(playback->available()) << "stop keeps what was known";
    EXPECT_EQ(backend->unloads, 1);
    // Stopping unloaded the media, so play can't start again before another load, though
    // `available` still holds.
    playback->toggle();
    EXPECT_FALSE(playback->isPlaying());
}

// Covers both ways to be unavailable: known at load, from a bookmark that is absent or leads
// nowhere, and found out later, when the backend reports a failure.
TEST_F(PlaybackTest, ARecordingThatIsMissingOrBrokenIsUnavailable)
{
    InterviewRecord none = recorded();
    none.sourceBookmark.reset();
    InterviewRecord gone = recorded();
    gone.sourceBookmark = Bookmark::make(QStringLiteral("/nowhere/at/all.m4a"));
    for (const InterviewRecord &interview : {none, gone}) {
        playback->load(interview);
        EXPECT_FALSE(playback->available());
        // The backend must not be asked to open something already known to be missing.
        EXPECT_TRUE(backend->loads.isEmpty());
        playback->seek(4);
        EXPECT_DOUBLE_EQ(playback->time(), 4) << "only the time moves";
    }
    playback->load(recorded());
    playback->toggle();
    emit backend->failed(QStringLiteral("not media"));
    EXPECT_FALSE(playback->available());
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(playback->player(), nullptr);
}

// A second `Playback`, made while the first still lives, shows what was stored, as it reads the
// setting when constructed.
TEST_F(PlaybackTest, SpeedIsStoredAndOnlyKnownSpeedsAreReadBack)
{
    playback->setRate(1.5F);
    EXPECT_DOUBLE_EQ(backend->rate, 1.5);
    EXPECT_FLOAT_EQ(Playback(std::make_unique<FakeMediaBackend>()).rate(), 1.5F);
    // 1.1 is not among the known speeds. It is used for playing now, but a new `Playback` falls
    // back to 1.
    playback->setRate(1.1F);
    // Compared with a tolerance because 1.1 as a float, widened to double, is about 1.10000002.
    EXPECT_NEAR(backend->rate, 1.1, 1e-6) << "plays at what it was given";
    EXPECT_FLOAT_EQ(Playback(std::make_unique<FakeMediaBackend>()).rate(), 1);

    struct Case {
        float rate;
        const char *label;
    };
    // Labels carry no needless zeros: 1 gives "1×" and not "1.00×". The sign is outside ASCII,
    // hence the reading as UTF-8.
    for (const Case &c : {Case{1, "1×"}, Case{2, "2×"}, Case{0.75F, "0.75×"}, Case{1.25F, "1.25×"}, Case{1.5F, "1.5×"},
                          Case{1.75F, "1.75×"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Playback::label(c.rate), QString::fromUtf8(c.label));
    }
}

} // namespace
} // namespace velmora
