#include "app/import/interview_card.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

namespace {

TEST(InterviewCard, SubtitleSaysLengthAndSpeakersElseTheFileName)
{
    const struct {
        const char *name;
        std::optional<double> duration;
        std::optional<int> speakers;
        bool recording;
        const char *subtitle;
    } cases[] = {
        {"just added recording", {}, {}, true, "talk.m4a"},
        {"recording with two voices", 42 * 60, 2, true, "42 min · 2 speakers found"},
        {"transcript with three speakers", {}, 3, false, "3 speakers"},
        {"one voice is never plural", 89, 1, true, "1 min · 1 speaker"},
        {"length alone", 150, {}, false, "3 min"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview;
        interview.sourceName = "talk.m4a";
        interview.duration = c.duration;
        interview.speakers = c.speakers;
        if (c.recording)
            interview.sourceBookmark = QByteArray("/tmp/talk.m4a");
        EXPECT_EQ(InterviewCard::subtitle(interview), QString::fromUtf8(c.subtitle));
    }
}

TEST(InterviewCard, StatusWordAndBarFollowTheStatus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        InterviewStatus status;
        const char *word;
        double fraction;
    } cases[] = {
        {"waiting", InterviewStatus::waiting(), "Waiting", 0},
        {"transcribing nearly done", InterviewStatus::transcribing(0.999), "Transcribing · 99%", 0.5994},
        {"transcribing, progress not a number", InterviewStatus::transcribing(nan), "Transcribing · 0%", 0},
        {"finding speakers", InterviewStatus::findingSpeakers(), "Finding speakers", 0.65},
        {"naming speakers", InterviewStatus::namingSpeakers(), "Say who is who", 1},
        {"reading from the start", InterviewStatus::suggesting(0), "Reading · 0%", 0.7},
        {"reading half way", InterviewStatus::suggesting(0.5), "Reading · 50%", 0.85},
        {"reading, infinite progress", InterviewStatus::suggesting(std::numeric_limits<double>::infinity()),
         "Reading · 0%", 0.7},
        {"ready", InterviewStatus::ready(), "Ready", 1},
        {"failed", InterviewStatus::couldNotTranscribe("The recording has no sound."),
         "The recording has no sound.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InterviewCard::statusWord(c.status), QString::fromUtf8(c.word));
        EXPECT_NEAR(InterviewCard::barFraction(c.status), c.fraction, 1e-9);
    }
}

TEST(InterviewCard, LongReasonWrapsAndTheCardGrows)
{
    InterviewRecord interview;
    interview.code = "P1";
    interview.role = "Nurse";
    interview.status = InterviewStatus::ready();
    InterviewCard card(interview);
    const int plain = card.heightForWidth(400);
    interview.status = InterviewStatus::couldNotTranscribe(
        "Velmora couldn't read this recording: the file ends before its first second of sound, so nothing was heard.");
    card.setInterview(interview);
    EXPECT_GT(card.heightForWidth(400), plain);
    EXPECT_EQ(interview.title(), "P1 · Nurse");
}

TEST(InterviewCard, AssistiveTechnologyReadsEveryTextFromTheStart)
{
    InterviewRecord interview;
    interview.code = "P1";
    interview.role = "Nurse";
    interview.sourceName = "talk.m4a";
    interview.duration = 42 * 60;
    interview.speakers = 2;
    interview.sourceBookmark = QByteArray("/tmp/talk.m4a");
    interview.status = InterviewStatus::ready();
    const QString description = "42 min · 2 speakers found, Ready";

    const InterviewCard card(interview);
    EXPECT_EQ(card.accessibleName(), "P1 · Nurse");
    EXPECT_EQ(card.accessibleDescription(), description);

    InterviewCard changed(interview);
    interview.status = InterviewStatus::waiting();
    changed.setInterview(interview);
    EXPECT_EQ(changed.accessibleDescription(), "42 min · 2 speakers found, Waiting");
}

} // namespace
