/*
 * Builds a pruned copy of a JSON value by walking it recursively, then writes that copy as compact
 * text. The value passed in is never changed.
 */
#include "backend/JsonTextSettings.hpp"

#include <cstdint>
#include <string_view>

namespace ClientApi {
namespace {

// The unset date-time, as written by the date-time type and by the backend.
bool IsUnsetDate(const std::string& text) {
    constexpr std::string_view prefix = "0001-01-01T00:00:00";
    // A text shorter than the prefix, the empty one included, compares unequal and is not a date.
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    // Accepts a zero fraction and a UTC mark: "0001-01-01T00:00:00.000Z" is unset,
    // "0001-01-01T00:00:00.001Z" is not.
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c != '.' && c != '0' && c != 'Z') return false;
    }
    return true;
}

bool IsDefault(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean: return !value.get<bool>();
        case nlohmann::json::value_t::number_integer: return value.get<std::int64_t>() == 0;
        case nlohmann::json::value_t::number_unsigned: return value.get<std::uint64_t>() == 0;
        case nlohmann::json::value_t::number_float: return value.get<double>() == 0.0;
        case nlohmann::json::value_t::string: return IsUnsetDate(value.get_ref<const std::string&>());
        // Null, objects and arrays are never defaults, even when empty; null members have their
        // own setting.
        default: return false;
    }
}

}  // namespace

nlohmann::json Prune(const nlohmann::json& value, const JsonTextSettings& settings) {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (settings.OmitNullMembers && it->is_null()) continue;
            if (settings.OmitDefaultMembers && IsDefault(*it)) continue;
            // Members are tested before they are pruned, so an object emptied by pruning stays:
            // with defaults omitted, {"a": {"b": 0}} becomes {"a": {}}.
            out[it.key()] = Prune(*it, settings);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        // Elements are not tested themselves, which keeps their positions: [0, null, {"b": 0}]
        // becomes [0, null, {}].
        for (const auto& element : value) out.push_back(Prune(element, settings));
        return out;
    }
    return value;
}

std::string ToJsonText(const nlohmann::json& value, const JsonTextSettings& settings) {
    return Prune(value, settings).dump();
}

}  // namespace ClientApi
