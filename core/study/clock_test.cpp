#include "core/study/clock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

TEST(Clock, WritesMinutesBelowAnHourAndHoursFromThere)
{
    const struct {
        const char *name;
        double seconds;
        const char *text;
    } cases[] = {
        {"zero", 0, "0:00"},
        {"fraction rounds down", 59.999, "0:59"},
        {"one minute", 60, "1:00"},
        {"just under an hour", 3599.9, "59:59"},
        {"one hour", 3600, "1:00:00"},
        {"hours with padding", 3600 * 12 + 61, "12:01:01"},
        {"negative", -3, "0:00"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {"infinite", std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Clock::string(c.seconds), QString::fromLatin1(c.text));
    }
}

TEST(Clock, SpeaksWholeSecondsAndMinutes)
{
    const struct {
        const char *name;
        double seconds;
        const char *spoken;
        const char *minutes;
    } cases[] = {
        {"zero", 0, "0 seconds", "1 min"},
        {"one second stays plural", 1, "1 seconds", "1 min"},
        {"just under a minute", 59.9, "59 seconds", "1 min"},
        {"one minute", 60, "1 minutes 0", "1 min"},
        {"under a minute and a half", 89, "1 minutes 29", "1 min"},
        {"a minute and a half rounds up", 90, "1 minutes 30", "2 min"},
        {"two minutes five", 125, "2 minutes 5", "2 min"},
        {"just under two and a half", 149, "2 minutes 29", "2 min"},
        {"two and a half rounds up", 150, "2 minutes 30", "3 min"},
        {"an hour", 3600, "60 minutes 0", "60 min"},
        {"negative", -30, "0 seconds", "1 min"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0 seconds", "1 min"},
        {"infinite", std::numeric_limits<double>::infinity(), "0 seconds", "1 min"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Clock::spoken(c.seconds), QString::fromLatin1(c.spoken));
        EXPECT_EQ(Clock::minutes(c.seconds), QString::fromLatin1(c.minutes));
    }
}
