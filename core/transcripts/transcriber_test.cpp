/*
 * Tests transcription against a scripted engine, without a real recogniser or audio. Delays force
 * workers to finish out of order, and scripted failures strike at the assets, the opening or an
 * utterance. The engine's call log shows which steps ran and in what order. Choosing a locale and
 * building a segment are tested directly through static functions, with tables of cases.
 */
#include "core/transcripts/transcriber.h"

#include "core/study/platform_error.h"
#include "core/transcripts/speech_result.h"
#include "core/transcripts/testing/fake_speech_engine.h"
#include "core/transcripts/transcription_error.h"

#include <gmock/gmock.h>

#include <thread>

using namespace std::chrono_literals;
using velmora::testing_support::FakeSpeechEngine;

namespace velmora {
namespace {

SpeechRun word(const QString &text, double start, double end, std::optional<double> confidence)
{
    return SpeechRun{text, confidence, SpeechRun::TimeRange{start, end}};
}

SpeechResult result(double start, double end, QList<SpeechRun> runs)
{
    // The last field marks the result as final; a test that needs an interim one builds
    // SpeechResult itself.
    return SpeechResult{start, end, std::move(runs), true};
}

TEST(Transcriber, GathersFinalResultsInOrderWhileWorkersFinishOutOfOrder)
{
    FakeSpeechEngine engine;
    engine.seconds = 10;
    // The second utterance has an interim result before its final one, and the third has none.
    // Four utterances thus give three segments.
    engine.utterances = {
        {result(0.5, 4, {word(QStringLiteral(" thank"), 0.5, 0.9, 0.9), word(QStringLiteral(" you"), 1, 4, 0.5)})},
        {SpeechResult{5, 6, {word(QStringLiteral(" uh"), 5, 6, 0.1)}, false},
         result(5, 9, {word(QStringLiteral(" fine"), 5, 9, 1.0)})},
        {},
        {result(9.5, 10.2, {word(QStringLiteral(" bye"), 9.5, 10.2, 0.8)})},
    };
    // The first utterance finishes last.
    engine.delays = {60ms, 20ms, 0ms, 0ms};

    QList<double> progress;
    // Compared inside the callback to show that progress comes from the calling thread and not
    // from a worker.
    const auto caller = std::this_thread::get_id();
    bool sameThread = true;
    const Transcription transcription = Transcriber(engine).transcribe(
        QStringLiteral("/rec.wav"), QStringLiteral("en"), [&](double value) {
            sameThread = sameThread && std::this_thread::get_id() == caller;
            progress.append(value);
        });

    EXPECT_EQ(transcription.locale, QStringLiteral("en-US"));
    EXPECT_EQ(transcription.audioSeconds, 10);
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(transcription.segments.size(), 3);
    EXPECT_EQ(transcription.segments[0].text, QStringLiteral(" thank you"));
    EXPECT_EQ(transcription.segments[1].text, QStringLiteral(" fine"));
    EXPECT_EQ(transcription.segments[2].text, QStringLiteral(" bye"));
    // Each value is a result's end over 10 seconds: 4 gives 0.4, 9 gives 0.9, and 10.2 is capped
    // at 1.0. The interim result adds no value.
    EXPECT_EQ(progress, (QList<double>{0.4, 0.9, 1.0}));
    EXPECT_TRUE(sameThread);
    // Only the first two calls have a fixed place; the recognitions after them are logged in
    // whatever order the workers finish.
    EXPECT_EQ(engine.calls().first(), QStringLiteral("assets en-US"));
    EXPECT_EQ(engine.calls()[1], QStringLiteral("open /rec.wav"));
}

TEST(Transcriber, FailsOnAnUnsupportedLanguageBeforeTouchingAnything)
{
    // The engine's default locales are American English and French, so "de" finds no match.
    FakeSpeechEngine engine;
    try {
        Transcriber(engine).transcribe(QStringLiteral("/rec.wav"), QStringLiteral("de"));
        // Reached only when nothing was thrown; without it the test would pass in that case.
        FAIL() << "no error";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error, TranscriptionError::unsupportedLanguage(QStringLiteral("de")));
    }
    // An empty log proves that neither the assets nor the recording were asked for.
    EXPECT_TRUE(engine.calls().isEmpty());
}

TEST(Transcriber, UsesTheSupportedLocaleEquivalentToTheCode)
{
    // In the second case en-US comes first in the list, yet en-GB is chosen, so an exact region
    // counts for more than list order. Without one, another region of the same language will do,
    // as en_AU shows. A different language or an empty code gives nothing.
    const struct {
        const char *name;
        QStringList supported;
        QString code;
        std::optional<QString> locale;
    } cases[] = {
        {"language only", {"en-US"}, "en", QStringLiteral("en-US")},
        {"exact region preferred", {"en-US", "en-GB"}, "en-GB", QStringLiteral("en-GB")},
        {"other region of the language", {"en-US"}, "en_AU", QStringLiteral("en-US")},
        {"case and underscore", {"fr-FR"}, "FR_fr", QStringLiteral("fr-FR")},
        {"other language", {"en-US"}, "de", std::nullopt},
        {"empty code", {"en-US"}, "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeechEngine::equivalentLocale(c.supported, c.code), c.locale);
    }
}

TEST(Transcriber, PassesEngineFailuresThroughWithoutAPartialResult)
{
    {
        SCOPED_TRACE("assets");
        FakeSpeechEngine engine;
        engine.assetsFail = true;
        EXPECT_THROW(Transcriber(engine).transcribe(QStringLiteral("/rec.wav"), QStringLiteral("en")), PlatformError);
        // The log ends with the assets call, so the recording was never opened.
        EXPECT_EQ(engine.calls(), QStringList{QStringLiteral("assets en-US")});
    }
    {
        SCOPED_TRACE("opening the recording");
        FakeSpeechEngine engine;
        engine.failingPath = QStringLiteral("/bad.wav");
        try {
            Transcriber(engine).transcribe(QStringLiteral("/bad.wav"), QStringLiteral("en"));
            FAIL() << "no error";
        } catch (const PlatformError &error) {
            // The text must arrive unchanged, which shows that the engine's own error is not
            // wrapped or replaced.
            EXPECT_EQ(error.description(), QStringLiteral("Invalid data found when processing input"));
        }
        // The assets are checked before the recording is opened.
        EXPECT_EQ(engine.calls(), (QStringList{QStringLiteral("assets en-US"), QStringLiteral("open /bad.wav")}));
    }
    {
        SCOPED_TRACE("recognising");
        FakeSpeechEngine engine;
        // Eight utterances of one second each, more than the engine's four recognisers, so workers
        // have to come back for more.
        for (int i = 0; i < 8; ++i)
            engine.utterances.append({result(i, i + 1, {word(QStringLiteral(" a"), i, i + 1, 1)})});
        engine.failingUtterance = 5;
        int calls = 0;
        EXPECT_THROW(Transcriber(engine).transcribe(QStringLiteral("/rec.wav"), QStringLiteral("en"),
                                                    [&](double) { ++calls; }),
                     PlatformError);
        // Results are taken in order, so at most utterances 0 to 4 are reported before the failure
        // of 5. The exact number depends on timing, as the failure may be noticed sooner, hence an
        // upper bound.
        EXPECT_LE(calls, 5);
    }
}

TEST(Transcriber, ReportsNoProgressForARecordingWithoutLength)
{
    FakeSpeechEngine engine;
    // Without a length there is nothing to divide by; the segment is still expected, only the
    // progress call is left out.
    engine.seconds = 0;
    engine.utterances = {{result(0, 1, {word(QStringLiteral(" hi"), 0, 1, 1)})}};
    int calls = 0;
    const Transcription transcription =
        Transcriber(engine).transcribe(QStringLiteral("/rec.wav"), QStringLiteral("en"), [&](double) { ++calls; });
    EXPECT_EQ(transcription.segments.size(), 1);
    EXPECT_EQ(calls, 0);
}

TEST(Transcriber, AnEmptyRecordingGivesNoSegments)
{
    // No utterances are scripted, so no worker starts. The locale and the default length of 10
    // seconds are still filled in.
    FakeSpeechEngine engine;
    const Transcription transcription = Transcriber(engine).transcribe(QStringLiteral("/rec.wav"), QStringLiteral("en"));
    EXPECT_EQ(transcription, (Transcription{QStringLiteral("en-US"), 10, {}}));
}

TEST(Transcriber, BuildsASegmentFromTheRunsOfAResult)
{
    // A run with a confidence but no time range, like punctuation that belongs to no stretch of
    // audio.
    const SpeechRun untimedWithConfidence{QStringLiteral(","), 0.3, std::nullopt};
    // In the first case the mean is (0.9 + 0.6) / 2 = 0.75, as the third word has no confidence to
    // count. In the second the comma adds its 0.3 to the mean, (0.9 + 0.3) / 2 = 0.6, and its text
    // to the segment, but makes no word.
    const struct {
        const char *name;
        SpeechResult result;
        TimedSegment segment;
    } cases[] = {
        {"mean of run confidences, word without one",
         result(1, 3, {word(QStringLiteral(" a"), 1, 1.5, 0.9), word(QStringLiteral(" b"), 1.5, 2, 0.6),
                       word(QStringLiteral(" c"), 2, 3, std::nullopt)}),
         {1, 3, QStringLiteral(" a b c"), 0.75,
          {{1, 1.5, QStringLiteral(" a"), 0.9}, {1.5, 2, QStringLiteral(" b"), 0.6}, {2, 3, QStringLiteral(" c"), std::nullopt}}}},
        {"untimed run counts its confidence but makes no word",
         result(0, 1, {word(QStringLiteral(" yes"), 0, 1, 0.9), untimedWithConfidence}),
         {0, 1, QStringLiteral(" yes,"), 0.6, {{0, 1, QStringLiteral(" yes"), 0.9}}}},
        {"no confidence anywhere",
         result(0, 1, {word(QStringLiteral(" yes"), 0, 1, std::nullopt)}),
         {0, 1, QStringLiteral(" yes"), std::nullopt, {{0, 1, QStringLiteral(" yes"), std::nullopt}}}},
        {"no timed runs",
         result(2, 4, {SpeechRun{QStringLiteral("Yes."), std::nullopt, std::nullopt}}),
         {2, 4, QStringLiteral("Yes."), std::nullopt, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimedSegment segment = Transcriber::segment(c.result);
        EXPECT_EQ(segment.text, c.segment.text);
        EXPECT_EQ(segment.words, c.segment.words);
        // Must hold before the values are compared, since the next block reads both optionals
        // after testing only one.
        ASSERT_EQ(segment.confidence.has_value(), c.segment.confidence.has_value());
        if (segment.confidence) {
            // The mean is computed in floating point and may differ from the written decimal in
            // its last bits, so exact equality would be too strict.
            EXPECT_DOUBLE_EQ(*segment.confidence, *c.segment.confidence);
        }
        EXPECT_EQ(segment.start, c.segment.start);
        EXPECT_EQ(segment.end, c.segment.end);
    }
}

} // namespace
} // namespace velmora
