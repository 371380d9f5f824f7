#include "engine/core/FastJson.hpp"

#include "engine/core/Ascii.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine::json {
namespace {

using nlohmann::json;

// Containers nested deeper than this are left to nlohmann's own parser, which does not recurse:
// this reader does, one call per level.
constexpr int kRecursionLimit = 1024;

// One pass over the text, straight into the document. Any text it does not take, for whatever
// reason, makes it stop with false; the caller then parses the usual way.
class Reader {
public:
    Reader(std::string_view text, int maxDepth)
        : at_(text.data()), end_(text.data() + text.size()), maxDepth_(std::min(maxDepth, kRecursionLimit)) {}

    bool Document(json& into) {
        SkipSpace();
        if (!Value(into, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

    bool StringMembers(std::vector<std::pair<std::string, std::string>>& members) {
        SkipSpace();
        if (!Take('{')) return false;
        SkipSpace();
        if (!Take('}')) {
            for (;;) {
                std::string key, value;
                if (!Peek('"') || !String(key)) return false;
                SkipSpace();
                if (!Take(':')) return false;
                SkipSpace();
                if (!Peek('"') || !String(value)) return false;
                members.emplace_back(std::move(key), std::move(value));
                SkipSpace();
                if (Take('}')) break;
                if (!Take(',')) return false;
                SkipSpace();
            }
        }
        SkipSpace();
        return at_ == end_;
    }

private:
    static bool Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void SkipSpace() {
        while (at_ != end_ && Space(*at_)) ++at_;
    }
    bool Peek(char c) const { return at_ != end_ && *at_ == c; }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++at_;
        return true;
    }
    bool Word(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - at_) < length || std::memcmp(at_, word, length) != 0) return false;
        at_ += length;
        return true;
    }

    bool Value(json& into, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
        case '{': return Object(into, depth);
        case '[': return Array(into, depth);
        case '"':
            // Straight into the document's own string.
            into = json::value_t::string;
            return String(into.get_ref<std::string&>());
        case 't':
            if (!Word("true", 4)) return false;
            into = true;
            return true;
        case 'f':
            if (!Word("false", 5)) return false;
            into = false;
            return true;
        case 'n':
            if (!Word("null", 4)) return false;
            into = nullptr;
            return true;
        default: return Number(into);
        }
    }

    bool Object(json& into, int depth) {
        if (depth >= maxDepth_) return false;
        ++at_;
        into = json::object();
        auto& members = into.get_ref<json::object_t&>();
        SkipSpace();
        if (Take('}')) return true;
        std::string key;
        for (;;) {
            key.clear();
            if (!Peek('"') || !String(key)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            SkipSpace();
            // Keys mostly come in order (two in three of the design's): placed after the last
            // one without a search then. A later duplicate replaces the earlier.
            json& value = members.emplace_hint(members.end(), key, nullptr)->second;
            if (!Value(value, depth + 1)) return false;
            SkipSpace();
            if (Take('}')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    bool Array(json& into, int depth) {
        if (depth >= maxDepth_) return false;
        ++at_;
        into = json::array();
        auto& items = into.get_ref<json::array_t&>();
        SkipSpace();
        if (Take(']')) return true;
        for (;;) {
            items.emplace_back();
            if (!Value(items.back(), depth + 1)) return false;
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    // At the opening quote. The text as nlohmann takes it: no raw control characters, the
    // escapes of JSON (a \u high surrogate only with its low one), well-formed UTF-8 only.
    bool String(std::string& out) {
        ++at_;
        const char* run = at_;
        for (;;) {
#ifdef __SSE2__
            // Plain text, sixteen bytes at a time, up to the first quote, backslash, control
            // character or byte of 0x80 or more (the last two: below 0x20 as signed bytes).
            while (end_ - at_ >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
                const __m128i stop = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                    _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
                const int found = _mm_movemask_epi8(stop);
                if (found != 0) {
                    at_ += __builtin_ctz(static_cast<unsigned>(found));
                    break;
                }
                at_ += 16;
            }
#endif
            while (at_ != end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++at_;
            }
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, static_cast<std::size_t>(at_ - run));
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!Utf8Sequence()) return false;
                continue;
            }
            out.append(run, static_cast<std::size_t>(at_ - run));
            if (!Escape(out)) return false;
            run = at_;
        }
    }

    // At a byte of 0x80 or more: one well-formed UTF-8 sequence, stepped over.
    bool Utf8Sequence() {
        const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(at_[i]); };
        const std::ptrdiff_t left = end_ - at_;
        const unsigned char lead = byte(0);
        auto continuation = [&](std::ptrdiff_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
            return i < left && byte(i) >= low && byte(i) <= high;
        };
        std::ptrdiff_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = continuation(1) ? 2 : 0;
        } else if (lead == 0xE0) {
            length = continuation(1, 0xA0) && continuation(2) ? 3 : 0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            length = continuation(1) && continuation(2) ? 3 : 0;
        } else if (lead == 0xED) {
            length = continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
        } else if (lead == 0xF0) {
            length = continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
        } else if (lead == 0xF4) {
            length = continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
        }
        if (length == 0) return false;
        at_ += length;
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        if (end_ - at_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // At a backslash: the escaped character, appended.
    bool Escape(std::string& out) {
        ++at_;
        if (at_ == end_) return false;
        const char c = *at_++;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!Word("\\u", 2) || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The number kinds of nlohmann: an integer without a sign is unsigned, with one signed, any
    // fraction or exponent makes a float. An integer beyond 64 bits, a float beyond the double's
    // range and the integer "-0" are left to nlohmann.
    bool Number(json& into) {
        const char* start = at_;
        const bool negative = Take('-');
        if (at_ == end_ || !Digit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        const char* integerEnd = at_;
        bool isFloat = false;
        if (Take('.')) {
            isFloat = true;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            isFloat = true;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        if (isFloat) {
            double value = 0.0;
            const auto [stop, error] = std::from_chars(start, at_, value);
            if (error != std::errc() || stop != at_ || !std::isfinite(value)) return false;
            into = value;
            return true;
        }
        std::uint64_t magnitude = 0;
        const char* digits = start + (negative ? 1 : 0);
        const auto [stop, error] = std::from_chars(digits, integerEnd, magnitude);
        if (error != std::errc() || stop != integerEnd) return false;
        if (!negative) {
            into = magnitude;
            return true;
        }
        constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
        if (magnitude == 0 || magnitude > kMostNegative) return false;
        into = magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
        return true;
    }

    const char* at_;
    const char* end_;
    int maxDepth_;
};

}  // namespace

std::optional<nlohmann::json> ReadFast(std::string_view text, int maxDepth) {
    nlohmann::json document;
    if (!Reader(text, maxDepth).Document(document)) return std::nullopt;
    return document;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ReadStringMembers(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> members;
    if (!Reader(text, kRecursionLimit).StringMembers(members)) return std::nullopt;
    return members;
}

nlohmann::json ParseOrDiscarded(std::string_view text) {
    if (auto quick = ReadFast(text)) return std::move(*quick);
    return nlohmann::json::parse(text, nullptr, false);
}

const nlohmann::json* FindMemberIgnoringCase(const nlohmann::json& object, std::string_view name) {
    const auto* members = object.get_ptr<const nlohmann::json::object_t*>();
    if (members == nullptr) return nullptr;
    // Most objects of the design have a handful of members: one walk over them, where a key of
    // another length costs one comparison, is cheaper than the tree's string comparisons.
    constexpr std::size_t kWalkedMembers = 12;
    if (members->size() <= kWalkedMembers) {
        const nlohmann::json* folded = nullptr;
        for (const auto& [key, value] : *members) {
            if (key.size() != name.size()) continue;
            if (key == name) return &value;
            if (folded == nullptr && EqualsIgnoringAsciiCase(key, name)) folded = &value;
        }
        return folded;
    }
    if (const auto exact = members->find(name); exact != members->end()) return &exact->second;
    if (name.empty()) return nullptr;
    // The keys that can match begin with the name's first letter in one case or the other; keys
    // sharing a first byte lie together in key order, the upper-case ones before the lower-case.
    const char lower = FoldAsciiCase(name.front());
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    const char starts[2] = {upper, lower};
    for (int i = 0; i < (upper == lower ? 1 : 2); ++i) {
        const char start = starts[i];
        for (auto it = members->lower_bound(std::string_view(&start, 1));
             it != members->end() && it->first.front() == start; ++it) {
            if (EqualsIgnoringAsciiCase(it->first, name)) return &it->second;
        }
    }
    return nullptr;
}

}  // namespace engine::json
