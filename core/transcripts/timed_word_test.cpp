/*
 * Checks the JSON form of words, segments and whole transcriptions, and the confidence limit for a
 * second listen. Values go through toJson and fromJson, so both directions are covered, including
 * which fields may be missing and that rounding happens on writing alone.
 */
#include "core/transcripts/timed_word.h"

#include "core/study/decoding_error.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/transcripts/transcription.h"

#include "core/test_support/json_round_trip.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing_support::fromJson;
using velmora::testing_support::toJson;

TEST(TimedWord, storedFormRoundsTimesToThousandthsAndConfidenceToHundredths)
{
    // The expected text is compared byte for byte, so it also fixes the key order and that whole
    // numbers have no decimal point: 1.9999 becomes 2. In the second case 0.0005 scales to 0.5 and
    // rounds up to 0.001, and 0.125 scales to 12.5 and gives 0.13.
    const struct {
        const char *name;
        TimedWord word;
        const char *json;
    } cases[] = {
        {"rounded", {1.23456, 1.9999, QStringLiteral(" word,"), 0.876}, R"({"c":0.88,"e":2,"s":1.235,"t":" word,"})"},
        {"halves away from zero", {0.0005, 2.0025, QStringLiteral("x"), 0.125}, R"({"c":0.13,"e":2.003,"s":0.001,"t":"x"})"},
        {"no confidence", {1, 2, QStringLiteral(" hi"), std::nullopt}, R"({"e":2,"s":1,"t":" hi"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toJson(c.word), QByteArray(c.json));
    }
    // Read back, a word carries the rounded values, so it differs from the
    // word in memory unless its values were round already.
    const TimedWord unrounded{1.23456, 1.9999, QStringLiteral("x"), 0.876};
    const TimedWord back = fromJson<TimedWord>(toJson(unrounded));
    EXPECT_NE(back, unrounded);
    EXPECT_EQ(back, (TimedWord{1.235, 2, QStringLiteral("x"), 0.88}));
    // Writing a second time changes nothing: values that are already rounded stay as they are.
    EXPECT_EQ(toJson(back), toJson(unrounded));
}

TEST(TimedWord, readingNeedsStartEndAndTextButNotConfidence)
{
    EXPECT_EQ(fromJson<TimedWord>(R"({"s":1,"e":2,"t":"a","c":null})").confidence, std::nullopt);
    // The start keeps all its decimals, since reading does not round.
    EXPECT_EQ(fromJson<TimedWord>(R"({"s":1.23456,"e":2,"t":"a"})").start, 1.23456);
    // Each text leaves out one required key: first s, then e, then t.
    for (const char *json : {R"({"e":2,"t":"a"})", R"({"s":1,"t":"a"})", R"({"s":1,"e":2})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(fromJson<TimedWord>(json), DecodingError);
    }
}

TEST(TimedWord, worthAListenBelowSevenTenths)
{
    // The limit itself does not count as below, so 0.7 gives false. An absent confidence gives
    // false, while a confidence of 0.0 is present and gives true.
    const struct {
        std::optional<double> confidence;
        bool worth;
    } cases[] = {{std::nullopt, false}, {0.69, true}, {0.7, false}, {0.95, false}, {0.0, true}};
    for (const auto &c : cases) {
        // Here -1 only labels the case without a confidence.
        SCOPED_TRACE(c.confidence ? *c.confidence : -1);
        EXPECT_EQ((TimedWord{0, 1, "w", c.confidence}).isWorthAListen(), c.worth);
    }
}

TEST(Transcription, segmentsKeepTheirWordsAndOptionalConfidence)
{
    const Transcription t{QStringLiteral("en-US"), 12.5,
                          {TimedSegment{0, 1, QStringLiteral("hi"), std::nullopt, {}},
                           TimedSegment{1, 2, QStringLiteral("yes"), 0.5, {{1, 2, QStringLiteral(" yes"), 0.5}}}}};
    const QByteArray json = toJson(t);
    // The brace directly before "end" shows that an absent confidence writes no key at all.
    EXPECT_TRUE(json.contains(R"({"end":1,"start":0,"text":"hi","words":[]})"));
    EXPECT_EQ(fromJson<Transcription>(json), t);

    // Every field is required but the segment's confidence, which may also be null.
    EXPECT_EQ(fromJson<TimedSegment>(R"({"start":0,"end":1,"text":"a","words":[],"confidence":null})").confidence,
              std::nullopt);
    // Each row drops one required field from a segment and one from a transcription; its name
    // gives the two in that order. A segment has one required field more, so the last row has no
    // transcription.
    const struct {
        const char *name;
        const char *segment;
        const char *transcription;
    } missing[] = {
        {"start / locale", R"({"end":1,"text":"a","words":[]})", R"({"audioSeconds":1,"segments":[]})"},
        {"end / audioSeconds", R"({"start":0,"text":"a","words":[]})", R"({"locale":"en-US","segments":[]})"},
        {"text / segments", R"({"start":0,"end":1,"words":[]})", R"({"locale":"en-US","audioSeconds":1})"},
        {"words", R"({"start":0,"end":1,"text":"a"})", nullptr},
    };
    for (const auto &c : missing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(fromJson<TimedSegment>(c.segment), DecodingError);
        if (c.transcription) {
            EXPECT_THROW(fromJson<Transcription>(c.transcription), DecodingError);
        }
    }
}
