/*
 * Checks date patterns against a fixed local time, and the current time only for plausible ranges.
 */
#include <gtest/gtest.h>

#include "vanto/base/Time.h"

using namespace vanto::clock;

TEST(Time, FormatLocalPatterns) {
    // Single-digit fields tell "M" from "MM", and hour 14 tells "HH" from "h". No weekday is
    // stored, so "Tue" has to be worked out from the date.
    const LocalDateTime t{2024, 3, 5, 14, 7, 9, 45};
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"yyyyMMdd", "20240305"},
        {"MMdd", "0305"},
        {"HHmmss", "140709"},
        {"yy/M/d h:m:s tt", "24/3/5 2:7:9 PM"},
        {"ss.fff", "09.045"},
        {"ddd, dd MMM", "Tue, 05 Mar"},
        {"dddd MMMM", "Tuesday March"},
        {"'at' HH\\h", "at 14h"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(FormatLocal(t, pattern), text) << pattern;
    // Hour 0 reads as 12 on a twelve-hour clock.
    EXPECT_EQ(FormatLocal({2024, 1, 1, 0, 5, 0, 0}, "hh tt"), "12 AM");
}

TEST(Time, NowLocalFieldsAreCalendarFields) {
    LocalDateTime now = NowLocal();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
    double a = SteadySeconds(), b = SteadySeconds();
    // Two quick readings may be equal.
    EXPECT_LE(a, b);
}
