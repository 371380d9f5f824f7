/*
 * Converts between 100-ns tick counts and calendar parts, Unix milliseconds, system time and ISO
 * text. Calendar work goes through std::chrono, whose day count starts at 1970, so days are
 * shifted by a fixed offset in both directions. Out-of-range input meets one of two policies:
 * FromParts and Parse return none, while the Unix, system-time and += / -= paths stop at the ends
 * of the range. Parse moves one shared position through the text, has FromParts check the calendar
 * fields, and then applies the fraction and the zone offset.
 */
#include "app/time/DateTime.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Core {
namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Multiplied by kTicksPerDay this equals kUnixEpochTicks exactly; if the two disagreed, FromParts
// and FromUnixMilliseconds would give different ticks for the same moment.
constexpr std::int64_t kDaysFromYearOneToUnixEpoch = 719'162;

using Limits = std::numeric_limits<std::int64_t>;

std::int64_t ClampTicks(std::int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks);
}

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // `pos` moves only on success, but `value` may already hold part of a number after a failure,
    // so the result has to be checked before `value` is used.
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char wanted) {
    if (pos >= text.size() || text[pos] != wanted) return false;
    ++pos;
    return true;
}

}  // namespace

TimeSpan SaturatingAdd(TimeSpan a, TimeSpan b) {
    std::int64_t result = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a.count(), b.count(), &result)) {
        return TimeSpan(b.count() > 0 ? Limits::max() : Limits::min());
    }
    return TimeSpan(result);
}

TimeSpan SaturatingSubtract(TimeSpan a, TimeSpan b) {
    std::int64_t result = 0;
    // A difference overflows only when the signs differ: taking away a negative b runs past the
    // top, a positive one past the bottom.
    if (__builtin_sub_overflow(a.count(), b.count(), &result)) {
        return TimeSpan(b.count() < 0 ? Limits::max() : Limits::min());
    }
    return TimeSpan(result);
}

TimeSpan SecondsToTimeSpanRoundedToMilliseconds(double seconds) {
    // NaN would fail both limit tests below and reach the integer cast, which is undefined for it.
    if (std::isnan(seconds)) return TimeSpan::zero();
    const double milliseconds = std::round(seconds * 1000.0);
    // 9.2e14 ms is far beyond any date-time range, and exactly representable.
    constexpr double kLimit = 900'000'000'000'000.0;
    // The limits are tested before the cast because converting an oversized double to an integer
    // is undefined. Infinities end here too, and 9e14 ms times 10,000 is 9e18 ticks, which still
    // fits 64 bits.
    if (milliseconds >= kLimit) return TimeSpan(static_cast<std::int64_t>(kLimit) * kTicksPerMillisecond);
    if (milliseconds <= -kLimit) return TimeSpan(-static_cast<std::int64_t>(kLimit) * kTicksPerMillisecond);
    return TimeSpan(static_cast<std::int64_t>(milliseconds) * kTicksPerMillisecond);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    using namespace std::chrono;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days the month lacks: 29 February 2023 gives none, 29 February 2024 passes.
    if (!date.ok()) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    // The chrono count is negative before 1970: 0001-01-01 gives -719,162 and so day 0, while
    // 1970-01-02 gives 1 and so day 719,163.
    const std::int64_t days = sys_days(date).time_since_epoch().count() + kDaysFromYearOneToUnixEpoch;
    const std::int64_t ticks = days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond +
                               millisecond * kTicksPerMillisecond;
    return DateTime(ticks);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    // Values beyond the date-time range go straight to its ends (the product could overflow).
    if (milliseconds > kMaxTicks / kTicksPerMillisecond) return MaxValue();
    if (milliseconds < -(kUnixEpochTicks / kTicksPerMillisecond)) return MinValue();
    // The upper test leaves out the epoch offset, so products up to about 3.16e18 still arrive
    // here; adding 6.2e17 fits 64 bits, and FromTicks holds the sum at the maximum.
    return FromTicks(milliseconds * kTicksPerMillisecond + kUnixEpochTicks);
}

DateTime DateTime::FromSystemTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration_cast<TimeSpan>(time.time_since_epoch());
    // Saturating first keeps the sum from wrapping round to the wrong end before FromTicks clamps
    // it.
    return FromTicks(SaturatingAdd(sinceEpoch, TimeSpan(kUnixEpochTicks)).count());
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    const std::int64_t sinceEpoch = ticks_ - kUnixEpochTicks;
    // Round toward minus infinity, so times before 1970 keep their millisecond.
    std::int64_t ms = sinceEpoch / kTicksPerMillisecond;
    // Division truncates toward zero: one tick before 1970 gives quotient 0 and remainder -1, so
    // the result becomes -1. Exactly -10,000 ticks leaves no remainder and stays at -1.
    if (sinceEpoch % kTicksPerMillisecond < 0) --ms;
    return ms;
}

DateTime::Parts DateTime::ToParts() const {
    using namespace std::chrono;
    // ticks_ is never negative, so plain division and remainder split day and time of day without
    // a floor correction.
    const std::int64_t days = ticks_ / kTicksPerDay;
    const std::int64_t inDay = ticks_ % kTicksPerDay;
    const year_month_day date{sys_days(std::chrono::days(days - kDaysFromYearOneToUnixEpoch))};
    const std::int64_t secondsInDay = inDay / kTicksPerSecond;
    return Parts{static_cast<int>(date.year()),
                 static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())),
                 static_cast<int>(secondsInDay / 3600),
                 static_cast<int>(secondsInDay / 60 % 60),
                 static_cast<int>(secondsInDay % 60),
                 inDay % kTicksPerSecond};
}

std::string DateTime::ToIsoString() const {
    const Parts p = ToParts();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, static_cast<int>(p.subsecondTicks / kTicksPerMillisecond));
    return buffer;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day)) {
        return std::nullopt;
    }
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second)) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Seven digits reach down to a single tick; an eighth makes the whole text invalid
            // rather than being rounded away.
            if (++digits > 7) return std::nullopt;
            fraction = fraction * 10 + (text[pos] - '0');
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Pads to seven places so that the number counts ticks: ".5" becomes 5,000,000 and ".123"
        // becomes 1,230,000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    std::int64_t offsetTicks = 0;
    if (pos < text.size()) {
        const char zone = text[pos++];
        if (zone == 'Z' || zone == 'z') {
            // UTC
        } else if (zone == '+' || zone == '-') {
            int offsetHours = 0, offsetMinutes = 0;
            if (!ReadDigits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') ||
                !ReadDigits(text, pos, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
                return std::nullopt;
            }
            offsetTicks = (offsetHours * 3600LL + offsetMinutes * 60LL) * kTicksPerSecond;
            if (zone == '-') offsetTicks = -offsetTicks;
        } else {
            return std::nullopt;
        }
    }
    // Anything left after the zone, even a space, refuses the text.
    if (pos != text.size()) return std::nullopt;

    const std::optional<DateTime> local = FromParts(year, month, day, hour, minute, second);
    if (!local) return std::nullopt;
    // The offset is how far local time runs ahead of UTC, so it is subtracted: 12:00+02:00 becomes
    // 10:00 UTC.
    const std::int64_t utc = local->ticks_ + fraction - offsetTicks;
    // A valid local time can still leave the range through its offset: 0001-01-01T00:00:00+01:00
    // comes out negative and gives none.
    if (utc < 0 || utc > kMaxTicks) return std::nullopt;
    return DateTime(utc);
}

DateTime& DateTime::operator+=(TimeSpan span) {
    // Clamping loses the excess: the maximum plus one day stays the maximum, and taking the day
    // off again lands one day before it.
    ticks_ = ClampTicks(SaturatingAdd(TimeSpan(ticks_), span).count());
    return *this;
}

DateTime& DateTime::operator-=(TimeSpan span) {
    ticks_ = ClampTicks(SaturatingSubtract(TimeSpan(ticks_), span).count());
    return *this;
}

}  // namespace Core
