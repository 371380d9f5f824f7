/*
 * Fixes how DateTime reads and writes ISO text, converts to Unix milliseconds and behaves at the
 * ends of its range. Parsing runs from a table in which a row gives either the expected UTC text
 * or null for a refusal. Values count in ticks of 100 ns, while the text shows three decimals, so
 * finer digits are checked through ToParts. The other tests cover round trips, saturating
 * arithmetic and the rounding of seconds given as a double.
 */
#include "app/time/DateTime.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Core::DateTime;
using Core::TimeSpan;

struct ParseCase {
    const char* text;
    const char* utc;  // expected ToIsoString(), or null when the text must be refused
    // Minus one means "not checked", because 0 is itself an expected value for a time on a whole
    // second.
    std::int64_t subsecondTicks = -1;  // checked when not -1
};

class DateTimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, ReadsIsoTextAsUtc) {
    const ParseCase& c = GetParam();
    const std::optional<DateTime> parsed = DateTime::Parse(c.text);
    // A null utc marks a text to refuse; the return keeps the checks below from reading an empty
    // optional.
    if (!c.utc) {
        EXPECT_FALSE(parsed.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->ToIsoString(), c.utc);
    // The text cuts further digits rather than rounding them: .9999999 prints as .999, and only
    // the ticks show that the rest was read.
    if (c.subsecondTicks >= 0) {
        EXPECT_EQ(parsed->ToParts().subsecondTicks, c.subsecondTicks);
    }
}

// Ticks are ten-millionths of a second, so .123 is 1,230,000 and .5 is 5,000,000. An offset is
// subtracted to reach UTC: 07:08:09+02:30 becomes 04:38:09. The range is judged after that step,
// which is why a valid local time near either end can still be refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeParse,
    ::testing::Values(
        ParseCase{"2024-03-05T07:08:09.123Z", "2024-03-05T07:08:09.123Z", 1'230'000},
        ParseCase{"2024-03-05T07:08:09Z", "2024-03-05T07:08:09.000Z", 0},
        ParseCase{"2024-03-05T07:08:09", "2024-03-05T07:08:09.000Z"},           // no zone: UTC
        ParseCase{"2024-03-05T07:08:09.1234567Z", "2024-03-05T07:08:09.123Z", 1'234'567},
        ParseCase{"2024-03-05T07:08:09.5", "2024-03-05T07:08:09.500Z", 5'000'000},
        ParseCase{"2024-03-05T07:08:09+02:30", "2024-03-05T04:38:09.000Z"},
        ParseCase{"2024-03-05T23:30:00-01:00", "2024-03-06T00:30:00.000Z"},     // crosses midnight
        ParseCase{"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},          // leap day
        ParseCase{"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
        ParseCase{"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.999Z", 9'999'999},
        ParseCase{"2023-02-29T00:00:00Z", nullptr},        // not a leap year
        ParseCase{"2024-13-01T00:00:00Z", nullptr},
        ParseCase{"2024-01-01T24:00:00Z", nullptr},
        ParseCase{"2024-01-01T00:60:00Z", nullptr},
        ParseCase{"2024-01-01T00:00:60Z", nullptr},
        ParseCase{"2024-01-01T00:00:00.Z", nullptr},       // a dot without digits
        ParseCase{"2024-01-01T00:00:00.12345678Z", nullptr},  // more than 7 digits
        ParseCase{"2024-01-01T00:00:00+0200", nullptr},
        ParseCase{"2024-01-01T00:00:00Zjunk", nullptr},
        ParseCase{"2024-1-01T00:00:00Z", nullptr},
        ParseCase{"0001-01-01T00:00:00+01:00", nullptr},   // before the minimum once in UTC
        ParseCase{"9999-12-31T23:59:59-01:00", nullptr},   // after the maximum once in UTC
        ParseCase{"", nullptr}));

TEST(DateTime, TextAndUnixFormsRoundTrip) {
    // FromParts returns an optional, dereferenced here because the date is known to exist; the
    // last check of this test shows an invalid one.
    const DateTime time = *DateTime::FromParts(2021, 7, 14, 10, 20, 30, 456);
    EXPECT_EQ(time.ToIsoString(), "2021-07-14T10:20:30.456Z");
    EXPECT_EQ(DateTime::Parse(time.ToIsoString()), time);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0).ToIsoString(), "1970-01-01T00:00:00.000Z");
    // Exact only because this time has nothing finer than a millisecond.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(time.ToUnixMilliseconds()), time);
    // One millisecond before the epoch has to borrow from the second, minute and so on, instead of
    // showing a negative fraction.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIsoString(), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(DateTime().ToIsoString(), "0001-01-01T00:00:00.000Z");
    // April has 30 days.
    EXPECT_FALSE(DateTime::FromParts(2021, 4, 31).has_value());
}

TEST(DateTime, ArithmeticStopsAtTheEndsOfTheRange) {
    // The largest tick count a 64-bit span can hold; added to a date without a check it would
    // overflow a signed integer.
    const TimeSpan huge(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(DateTime::MinValue() - TimeSpan(1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue() + TimeSpan(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue() + huge, DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue() - huge, DateTime::MinValue());
    // A millisecond is 10,000 ticks, so the conversion itself would overflow; the result must stop
    // at the end of the range.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::max()), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::min()), DateTime::MinValue());
    EXPECT_EQ(Core::SaturatingAdd(huge, huge), huge);
    // -huge is one tick above the smallest 64-bit value, so subtracting huge again has to stop at
    // that smallest value.
    EXPECT_EQ(Core::SaturatingSubtract(-huge, huge), TimeSpan(std::numeric_limits<std::int64_t>::min()));

    const DateTime a = *DateTime::FromParts(2024, 1, 1);
    EXPECT_EQ((a + std::chrono::hours(25)) - a, std::chrono::hours(25));
    EXPECT_EQ((a + std::chrono::hours(25)).ToIsoString(), "2024-01-02T01:00:00.000Z");
}

TEST(DateTime, SecondsRoundToTheNearestMillisecond) {
    // 2.0004 s is 2000.4 ms and goes down to 2000; 2.0006 s is 2000.6 ms and goes up to 2001.
    EXPECT_EQ(Core::SecondsToTimeSpanRoundedToMilliseconds(2.0004), std::chrono::milliseconds(2000));
    EXPECT_EQ(Core::SecondsToTimeSpanRoundedToMilliseconds(2.0006), std::chrono::milliseconds(2001));
    // -0.6 ms goes to -1, the nearest, and is not cut to 0.
    EXPECT_EQ(Core::SecondsToTimeSpanRoundedToMilliseconds(-0.0006), std::chrono::milliseconds(-1));
    EXPECT_EQ(Core::SecondsToTimeSpanRoundedToMilliseconds(std::numeric_limits<double>::quiet_NaN()), TimeSpan(0));
    // Infinity becomes a span longer than the whole calendar, so adding it to a date ends at
    // MaxValue.
    EXPECT_GT(Core::SecondsToTimeSpanRoundedToMilliseconds(std::numeric_limits<double>::infinity()),
              DateTime::MaxValue() - DateTime::MinValue());
}

}  // namespace
