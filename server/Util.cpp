#include "server/Util.hpp"

#include <openssl/evp.h>
#include <sys/random.h>

#include <algorithm>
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
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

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

std::string FormatDate(TimePoint time) {
    const std::int64_t ms = ToMillis(time);
    const std::int64_t days = FloorDiv(ms, kDayMillis);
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
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s)) {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    std::int64_t fractionMs = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        std::int64_t scale = 100;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            if (digits < 3) fractionMs += (text[pos] - '0') * scale, scale /= 10;
            ++digits;
            ++pos;
        }
        if (digits == 0 || digits > 7) return std::nullopt;
    }
    std::int64_t offsetMinutes = 0;
    if (pos < text.size()) {
        if (text[pos] == 'Z') {
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int oh = 0, om = 0;
            if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, om)) {
                return std::nullopt;
            }
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
    }
    if (pos != text.size()) return std::nullopt;
    const std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    const std::int64_t ms = days * kDayMillis + (h * 3600LL + mi * 60LL + s) * 1000 + fractionMs -
                            offsetMinutes * 60'000;
    return FromMillis(ms);
}

TimePoint NextDayStart(TimePoint now, int offsetMinutes) {
    const std::int64_t offset = static_cast<std::int64_t>(offsetMinutes) * 60'000;
    const std::int64_t day = FloorDiv(ToMillis(now) - offset, kDayMillis);
    return FromMillis((day + 1) * kDayMillis + offset);
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
    return out;
}

std::string RandomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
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
class BoundedBuilder {
public:
    using json = nlohmann::json;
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
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t size) { return Open() && builder_.start_array(size); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& error) {
        malformed_ = error.what();
        builder_.parse_error(position, token, error);
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    const std::string& Malformed() const { return malformed_; }

private:
    bool Open() {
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
    nlohmann::json value;
    BoundedBuilder builder(value, maxDepth);
    const bool sound = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    if (tooDeep) *tooDeep = builder.TooDeep();
    if (!sound) {
        if (why) *why = builder.TooDeep() ? fmt::format("nested deeper than {} levels", maxDepth)
                                          : "not valid JSON" + (builder.Malformed().empty() ? "" : ": " + builder.Malformed());
        return std::nullopt;
    }
    return value;
}

const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    auto exact = object.find(std::string(name));
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return &*it;
        }
    }
    return nullptr;
}

int CompareVersions(std::string_view a, std::string_view b) {
    auto next = [](std::string_view& text) -> std::int64_t {
        std::int64_t value = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] != '.') {
            if (std::isdigit(static_cast<unsigned char>(text[i])) && value < 1'000'000'000) {
                value = value * 10 + (text[i] - '0');
            } else if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                while (i < text.size() && text[i] != '.') ++i;
                break;
            }
            ++i;
        }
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
