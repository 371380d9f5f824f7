#pragma once
// Small helpers of the backend: dates on the wire, hashing, random tokens, lenient JSON member
// lookup for design files and dotted version comparison.

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Millisecond precision: wide enough for the unset date of year 1.
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;
// UTC now. Injected so that tests can move time.
using Clock = std::function<TimePoint()>;
// The system's UTC clock.
TimePoint SystemNow();

// Milliseconds since the Unix epoch, the form dates are stored in.
std::int64_t ToMillis(TimePoint time);
TimePoint FromMillis(std::int64_t millis);

// "yyyy-MM-ddTHH:mm:ss.fffZ" (UTC).
std::string FormatDate(TimePoint time);
// Reads the form above (0-7 fraction digits, "Z", a +-hh:mm offset or no zone). None when malformed.
std::optional<TimePoint> ParseDate(std::string_view text);
// The unset date "0001-01-01T00:00:00Z" as written on the wire.
inline constexpr const char* kUnsetDate = "0001-01-01T00:00:00.000Z";

// Start of the next game day after `now`; a day starts at UTC midnight + offsetMinutes.
TimePoint NextDayStart(TimePoint now, int offsetMinutes);

// The SHA-256 digest of `bytes`: its 32 bytes, or as lower-case hex.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
// `count` bytes from the operating system's random source, as lower-case hex. Throws
// std::runtime_error when the source fails (never falls back to a weaker generator).
std::string RandomHex(std::size_t count);

// Outside bytes are parsed with a depth limit: nlohmann parses without recursion, but copying,
// comparing and dumping a value recurse, so a document nested some 60,000 deep would overflow the
// stack later. A SAX pass counts the depth before any value is built.
inline constexpr int kMaxJsonDepth = 64;

// The JSON value of `text`; none when the text is not JSON (numbers beyond double included) or
// nests objects and arrays deeper than `maxDepth`. `why`, when given, receives the reason.
// `tooDeep`, when given, tells the depth limit apart from malformed text.
std::optional<nlohmann::json> ParseJsonBounded(std::string_view text, int maxDepth = kMaxJsonDepth,
                                               std::string* why = nullptr, bool* tooDeep = nullptr);

// Member `name` of an object: the exact name first, then case-insensitively. Null when absent.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name);

// Dotted numeric comparison ("1.10" > "1.9"); missing parts count as 0 and a part's digits are
// read up to its first non-digit. Returns <0, 0 or >0.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace server
