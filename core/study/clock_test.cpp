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
