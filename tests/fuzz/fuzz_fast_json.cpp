// The quick JSON reader against the library's own parser: any bytes as the text. Whatever the
// quick reader takes, the library takes too and makes the same document of, with the same number
// kinds, printed alike; and a text the quick reader gives as string members is an object of those
// strings to the library, each key holding its last value.
#include "engine/core/FastJson.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Equal values of the same kinds throughout (equality alone takes 1 and 1u as one).
bool SameKinds(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other)
            if (it.key() != other.key() || !SameKinds(*it, *other)) return false;
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameKinds(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto members = engine::json::ReadStringMembers(text)) {
        const auto reference = nlohmann::json::parse(text, nullptr, false);
        if (!reference.is_object()) __builtin_trap();
        nlohmann::json built = nlohmann::json::object();
        for (const auto& [key, value] : *members) built[key] = value;
        if (built != reference) __builtin_trap();
    }
    const auto quick = engine::json::ReadFast(text, 64);
    if (!quick) return 0;
    const auto reference = nlohmann::json::parse(text, nullptr, false);
    if (reference.is_discarded()) __builtin_trap();
    if (*quick != reference || !SameKinds(*quick, reference) || quick->dump() != reference.dump()) __builtin_trap();
    return 0;
}
