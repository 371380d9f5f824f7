#pragma once
// UTC date-times and durations at 100-nanosecond resolution (10,000,000 units per second), held
// as signed 64-bit counts. A DateTime counts units from 0001-01-01T00:00:00 UTC (its minimum value)
// up to 9999-12-31T23:59:59.9999999 (its maximum); arithmetic that would leave that range stops at
// its ends instead of overflowing.
//
// Text form (ISO 8601, UTC): ToIsoString() writes "yyyy-MM-ddTHH:mm:ss.fffZ" (milliseconds,
// truncated). Parse() reads "yyyy-MM-ddTHH:mm:ss" with an optional fraction of 1 to 7 digits and an
// optional zone: "Z", "+hh:mm" or "-hh:mm" (converted to UTC); no zone is taken as UTC.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace Core {

// A duration in 100-ns units. std::chrono converts exact units in (seconds, milliseconds, ...).
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

// a + b, held at the ends of the 64-bit range instead of overflowing.
TimeSpan SaturatingAdd(TimeSpan a, TimeSpan b);
TimeSpan SaturatingSubtract(TimeSpan a, TimeSpan b);

// Whole seconds (any finite value) to a TimeSpan rounded to the nearest millisecond; a value
// beyond the range, or NaN, gives the nearest end of the range (0 for NaN).
TimeSpan SecondsToTimeSpanRoundedToMilliseconds(double seconds);

class DateTime {
public:
    // Ticks of 1970-01-01T00:00:00Z.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;  // the minimum value

    static constexpr DateTime MinValue() { return DateTime(); }
    static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
    // Ticks outside [0, kMaxTicks] are held at the nearer end.
    static constexpr DateTime FromTicks(std::int64_t ticks) {
        return DateTime(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks));
    }
    // None when a part is out of range (month 1-12, the month's days, 0-23, 0-59, 0-59, 0-999).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    static DateTime FromSystemTime(std::chrono::system_clock::time_point time);

    // None (and no log) when the text is not a date-time of the form above.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr std::int64_t Ticks() const { return ticks_; }
    std::int64_t ToUnixMilliseconds() const;
    std::string ToIsoString() const;

    struct Parts {
        int year, month, day, hour, minute, second;
        std::int64_t subsecondTicks;  // 0 .. 9,999,999
    };
    Parts ToParts() const;

    DateTime& operator+=(TimeSpan span);
    DateTime& operator-=(TimeSpan span);
    friend DateTime operator+(DateTime time, TimeSpan span) { return time += span; }
    friend DateTime operator-(DateTime time, TimeSpan span) { return time -= span; }
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}

    std::int64_t ticks_ = 0;
};

}  // namespace Core
