/*
 * Turns dates to milliseconds and back, hashes bytes, draws random tokens, parses JSON under a
 * depth limit and compares versions. The date functions meet in one count of milliseconds since
 * 1970: ParseDate and NextDayStart produce it, FormatDate takes it apart, and the civil-day
 * helpers do the calendar arithmetic without any time zone library. Sha256 cuts its input into
 * 64-byte blocks that Compress folds into a running state. ParseJsonBounded tries a quick reader
 * first and falls back to BoundedBuilder, which also supplies the reason for a refusal. Nothing
 * here keeps changing state between calls.
 */
#include "server/Util.hpp"

#include "engine/core/FastJson.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

constexpr std::int64_t kDayMillis = 86'400'000;

// Days since 1970-01-01 for a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that the leap day falls at the end of the year and the
    // month lengths follow one formula. January and February therefore belong to the year before:
    // 1970-01-01 is worked out as month 10 of 1969.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The shift by 399
    // rounds negative years down, since C++ division rounds towards zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The term (153 * month + 2) / 5 gives the days before a month counted from March: 0 for
    // March, 31 for April, 61 for May and 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 the era is 4 and
    // the day in it 135080, so 4 * 146097 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: the same shift to 0000-03-01 and the same eras, undone step by
// step. A change to one must be matched in the other, or formatted dates stop reading back as the
// same day.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The day count is first corrected for the leap days passed so far, so that dividing by 365
    // does not run into the next year near a year's end.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 counted from March are March to December; 10 and 11 are January and February,
    // for which the next line adds the year that the March count held back.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Rounds down where plain division rounds towards zero, which times before 1970 need. One
// millisecond before the epoch belongs to day -1, not day 0, and leaves a remainder of 86399999
// rather than a negative one.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly `count` ASCII digits. On failure neither `pos` nor `out` changes. The callers ask
// for 2 or 4 digits, so the int cannot overflow.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

TimePoint SystemNow() { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

std::int64_t ToMillis(TimePoint time) { return time.time_since_epoch().count(); }

TimePoint FromMillis(std::int64_t millis) { return TimePoint(std::chrono::milliseconds(millis)); }

// Expects a year of at most four digits. The width of 4 is only a minimum, so the year 10000 would
// print five digits and ParseDate would refuse the text.
std::string FormatDate(TimePoint time) {
    const std::int64_t ms = ToMillis(time);
    const std::int64_t days = FloorDiv(ms, kDayMillis);
    // Lies between 0 and 86399999 even before 1970 because the day was rounded down, so none of
    // the time parts below can be negative.
    std::int64_t rest = ms - days * kDayMillis;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    const auto hh = rest / 3'600'000;
    rest %= 3'600'000;
    const auto mm = rest / 60'000;
    rest %= 60'000;
    const auto ss = rest / 1000;
    const auto fff = rest % 1000;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", y, m, d, hh, mm, ss, fff);
}

std::optional<TimePoint> ParseDate(std::string_view text) {
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The date and time down to the seconds are required. The chain stops at the first mismatch,
    // and each step starts where the one before left `pos`.
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s)) {
        return std::nullopt;
    }
    // The game's own reader takes the same dates only: a real day of a year 1 to 9999, no leap second.
    static constexpr std::array<int, 12> kMonthDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is tested before it indexes the table. The table allows 29 days in February, and
    // the separate test takes the 29th away in common years: 2000-02-29 passes, 1900-02-29 does
    // not.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kMonthDays[static_cast<std::size_t>(mo - 1)] ||
        (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    std::int64_t fractionMs = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        std::int64_t scale = 100;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Only three digits count, the rest are cut off without rounding: ".5" gives 500 ms
            // and ".1239" gives 123 ms. A bare dot or more than seven digits refuses the text.
            if (digits < 3) fractionMs += (text[pos] - '0') * scale, scale /= 10;
            ++digits;
            ++pos;
        }
        if (digits == 0 || digits > 7) return std::nullopt;
    }
    // Stays 0 when no zone is given, so such a text is read as UTC.
    std::int64_t offsetMinutes = 0;
    if (pos < text.size()) {
        if (text[pos] == 'Z') {
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int oh = 0, om = 0;
            if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, om) || oh > 23 ||
                om > 59) {
                return std::nullopt;
            }
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
    }
    // Anything left after the zone refuses the whole text, trailing spaces included.
    if (pos != text.size()) return std::nullopt;
    const std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    // The offset is subtracted because a zone ahead of UTC shows a later clock: 12:00+02:00
    // becomes 10:00 UTC.
    const std::int64_t ms = days * kDayMillis + (h * 3600LL + mi * 60LL + s) * 1000 + fractionMs -
                            offsetMinutes * 60'000;
    // The zone must not carry the time out of the years 1 to 9999.
    static const std::int64_t kFirst = DaysFromCivil(1, 1, 1) * kDayMillis;
    static const std::int64_t kEnd = DaysFromCivil(10000, 1, 1) * kDayMillis;
    // For example, 0001-01-01T00:00:00+01:00 has valid parts but names an hour before year 1, so
    // it is refused here.
    if (ms < kFirst || ms >= kEnd) return std::nullopt;
    return FromMillis(ms);
}

// Shifts the time so that a game day starts at midnight, takes the next whole day and shifts back.
// With an offset of 120, 01:00 UTC is still the day before and the answer is 02:00 UTC the same
// morning. At exactly 02:00 the answer is the following day's start, so the result is always later
// than `now`.
TimePoint NextDayStart(TimePoint now, int offsetMinutes) {
    const std::int64_t offset = static_cast<std::int64_t>(offsetMinutes) * 60'000;
    const std::int64_t day = FloorDiv(ToMillis(now) - offset, kDayMillis);
    return FromMillis((day + 1) * kDayMillis + offset);
}

namespace {

// SHA-256 as FIPS 180-4 defines it. Our own: the only digest the backend needs, and linking a
// crypto library for it costs every start of the game the loading of that library.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31, as a shift by 32 is undefined. Every call here keeps to that.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into `h` in place. Blocks must come in message order, since each starts
// from the state the last one left. The sums rely on unsigned 32-bit wrap-around.
void Compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
        // Words are read with the high byte first whatever the machine's byte order, so the digest
        // is the same everywhere.
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move down one place from the last to the first, so each value is copied
        // before it is overwritten. Both sums are taken beforehand, from the old values.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

}  // namespace

// Returns raw bytes, which may include zeros, so the result must be handled by its size and not as
// a C string.
std::string Sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) Compress(h, data + at);
    // The tail, the 0x80 marker and the length in bits fill one or two last blocks.
    std::array<unsigned char, 128> tail{};
    const std::size_t rest = bytes.size() - whole;
    std::memcpy(tail.data(), data + whole, rest);
    tail[rest] = 0x80;
    // The marker takes 1 byte and the length 8, so at most 55 remaining bytes fit in one block: 55
    // + 1 + 8 = 64. With 56 or more the length moves to the end of a second block, the gap staying
    // zero.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length is stored with its high byte first, filled from the last byte backwards.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailSize; at += 64) Compress(h, tail.data() + at);
    std::string digest(32, '\0');
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<char>(h[i] >> (24 - 8 * j));
    }
    return digest;
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string digest = Sha256(bytes);
    std::string out(64, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Without the unsigned cast, a byte of 0x80 or more could be negative as a char and index
        // outside kHex.
        const auto byte = static_cast<unsigned char>(digest[i]);
        out[2 * i] = kHex[byte >> 4];
        out[2 * i + 1] = kHex[byte & 0xf];
    }
    return out;
}

std::string RandomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
    // The system may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // goes on until the buffer is full. A count of 0 makes no call and gives an empty text.
    while (filled < count) {
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("random source failed: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    std::string out;
    out.reserve(count * 2);
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

namespace {

// Builds the document in the one pass that checks it: the library's own document builder, with
// the nesting counted on the way and the parse stopped at the first container past the limit.
// The kind of a parse error without any of the text it was found in: the library's message
// quotes the bytes it last read (a session ticket, bytes that are no UTF-8), which must reach
// neither the log nor an answer. "syntax error while parsing value - invalid literal".
std::string ErrorKind(std::string_view message) {
    // Drops the library's bracketed exception name, then, for a parse error, the position up to
    // the first colon.
    if (auto close = message.find("] "); close != std::string_view::npos) message.remove_prefix(close + 2);
    if (message.starts_with("parse error")) {
        const auto colon = message.find(": ");
        message.remove_prefix(colon == std::string_view::npos ? message.size() : colon + 2);
    }
    // Cuts at whichever comes first, the "last read" part or an opening quote; with neither, the
    // whole message stays. "number overflow parsing '1e999'" becomes "number overflow parsing".
    message = message.substr(0, std::min(message.find("; last read"), message.find('\'')));
    while (!message.empty() && message.back() == ' ') message.remove_suffix(1);
    std::string kind;
    for (char c : message.substr(0, 120)) kind += c >= ' ' && c <= '~' ? c : '?';
    return kind.empty() ? "malformed text" : kind;
}

// Receives the parser's events and passes them to the library's builder. A false answer from any
// of them ends the parse, which is how the depth limit takes hold: Open runs before the builder is
// told of a container, so one past the limit is never created.
class BoundedBuilder {
public:
    using json = nlohmann::json;
    // The false turns off the builder's exceptions, so a syntax error arrives as a failed parse
    // and not as a throw.
    BoundedBuilder(json& result, int maxDepth) : builder_(result, false), maxDepth_(maxDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return builder_.number_float(value, text); }
    bool string(json::string_t& value) { return builder_.string(value); }
    bool binary(json::binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t size) { return Open() && builder_.start_object(size); }
    bool key(json::string_t& value) { return builder_.key(value); }
    bool end_object() {
        // Closing gives the level back, so `depth_` measures nesting and not the number of
        // containers: [[],[]] reaches 2, not 3.
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t size) { return Open() && builder_.start_array(size); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& error) {
        malformed_ = fmt::format("{} at byte {}", ErrorKind(error.what()), position);
        builder_.parse_error(position, token, error);
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    const std::string& Malformed() const { return malformed_; }

private:
    bool Open() {
        // With a limit of 64, the 64th nested container is accepted and the 65th stops the parse.
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string malformed_;
};

}  // namespace

std::optional<nlohmann::json> ParseJsonBounded(std::string_view text, int maxDepth, std::string* why, bool* tooDeep) {
    // Most texts are sound and are read by the quicker reader; any other goes through the library's
    // own parser, which says why it is refused.
    if (auto quick = engine::json::ReadFast(text, maxDepth)) {
        if (tooDeep) *tooDeep = false;
        return quick;
    }
    nlohmann::json value;
    BoundedBuilder builder(value, maxDepth);
    // The last argument demands that the text ends after the value, so trailing content is
    // refused.
    const bool sound = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    if (tooDeep) *tooDeep = builder.TooDeep();
    if (!sound) {
        // Stopping at the limit raises no parse error, so the depth is asked about first and gets
        // its own message.
        if (why) *why = builder.TooDeep() ? fmt::format("nested deeper than {} levels", maxDepth)
                                          : "not valid JSON" + (builder.Malformed().empty() ? "" : ": " + builder.Malformed());
        return std::nullopt;
    }
    // A text the quick reader turned down can still be accepted here, since the library's parser
    // has the final word.
    return value;
}

const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name) {
    return engine::json::FindMemberIgnoringCase(object, name);
}

// Takes one part from each side per round and stops at the first difference. "1.10" against "1.9"
// ties on 1, then 10 beats 9. An exhausted side keeps giving 0, so "1" equals "1.0".
int CompareVersions(std::string_view a, std::string_view b) {
    auto next = [](std::string_view& text) -> std::int64_t {
        std::int64_t value = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] != '.') {
            // Digits stop counting once the value reaches 1'000'000'000, which keeps it below ten
            // thousand million and far from overflow. Further digits are skipped, so very long
            // parts that differ only there compare equal.
            if (std::isdigit(static_cast<unsigned char>(text[i])) && value < 1'000'000'000) {
                value = value * 10 + (text[i] - '0');
            } else if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                while (i < text.size() && text[i] != '.') ++i;
                break;
            }
            ++i;
        }
        // Removes the dot along with the part, so the next call starts on a new part. Each call
        // shortens a text that is not empty, which ends the loop below.
        text.remove_prefix(i < text.size() ? i + 1 : text.size());
        return value;
    };
    while (!a.empty() || !b.empty()) {
        const std::int64_t x = next(a);
        const std::int64_t y = next(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace server
