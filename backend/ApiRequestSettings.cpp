/*
 * Reads the "apiSettings" JSON into a settings value and keeps the one copy in force. Reading and
 * applying are separate steps: the reader only returns a value, and nothing changes for later
 * calls until that value reaches UpdateSettings.
 */
#include "backend/ApiRequestSettings.hpp"

#include "engine/core/Log.hpp"

#include <cstdint>

namespace ClientApi {

const ApiRequestSettings ApiRequestSettings::Default{};

ApiRequestSettings& ApiRequestSettings::Instance() {
    static ApiRequestSettings instance;
    return instance;
}

void ApiRequestSettings::UpdateSettings(const std::optional<ApiRequestSettings>& settings) {
    // Overwrites the shared object in place, so references obtained from Instance() stay valid.
    // Nothing is merged: a member left unset in `settings` also clears its earlier value.
    Instance() = settings.value_or(Default);
}

ApiRequestSettings ReadApiRequestSettings(const nlohmann::json& json) {
    ApiRequestSettings settings;
    if (!json.is_object()) {
        if (!json.is_null()) engine::log::Error("ApiRequestSettings: \"apiSettings\" is not an object; ignored.");
        return settings;
    }
    if (auto it = json.find("RevisionSelection"); it != json.end() && !it->is_null()) {
        // The range is tested on the wide type before narrowing; 4294967297 read straight into an
        // int would typically wrap to 1 and pass.
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 2) {
            settings.RevisionSelection = static_cast<platform::backend::RevisionSelection>(it->get<int>());
        } else {
            engine::log::Error("ApiRequestSettings: invalid \"RevisionSelection\" {}; ignored.", it->dump());
        }
    }
    if (auto it = json.find("SpecificRevision"); it != json.end() && !it->is_null()) {
        if (it->is_number_integer() && it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX) {
            settings.SpecificRevision = it->get<int>();
        } else {
            engine::log::Error("ApiRequestSettings: invalid \"SpecificRevision\" {}; ignored.", it->dump());
        }
    }
    return settings;
}

}  // namespace ClientApi
