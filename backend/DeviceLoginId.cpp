/*
 * Looks the login id up in the preferences and, when there is none, generates and stores one
 * before returning it, so that later calls find the same id.
 */
#include "backend/DeviceLoginId.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"

namespace ClientApi {

std::string GetOrCreateLoginId(engine::IPreferences& preferences, Core::Services::IGuidGenerator& guidGenerator) {
    std::string id = preferences.GetString(kUserIdPreference, {});
    if (!id.empty()) return id;
    id = guidGenerator.Generate();
    preferences.SetString(kUserIdPreference, id);
    engine::log::Info("Login: this device has a new login id.");
    return id;
}

}  // namespace ClientApi
