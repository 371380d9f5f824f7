#pragma once
// How the backend clients write JSON texts: compact, no type names, null members left out; the
// user-data documents also leave out members that hold their type's default value (0, false,
// the unset date). Applied to every object at every depth; array elements themselves stay.

#include <nlohmann/json.hpp>

#include <string>

namespace ClientApi {

struct JsonTextSettings {
    bool OmitNullMembers = true;
    bool OmitDefaultMembers = false;
};

// For JSON texts passed as server-function arguments (the field difference, the drones).
inline constexpr JsonTextSettings kSerializerSettings{true, false};
// For user-data documents.
inline constexpr JsonTextSettings kJsonSerializerSettings{true, true};

// `value` with the members the settings leave out removed.
nlohmann::json Prune(const nlohmann::json& value, const JsonTextSettings& settings);
// The compact text of Prune(value, settings).
std::string ToJsonText(const nlohmann::json& value, const JsonTextSettings& settings);

}  // namespace ClientApi
