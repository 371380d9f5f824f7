/*
 * Maps the consent choices onto integer and text preferences and passes acceptance and changes on
 * to subscribers.
 */
#include "telemetry/gdpr/GdprModel.hpp"

#include "engine/core/Preferences.hpp"

namespace GDPR {

bool PreferencesDataStorage::HasKey(const std::string& key) const { return preferences_.HasKey(key); }
void PreferencesDataStorage::SetBool(const std::string& key, bool value) { preferences_.SetInt(key, value ? 1 : 0); }
void PreferencesDataStorage::SetString(const std::string& key, const std::string& value) {
    preferences_.SetString(key, value);
}
// Only a stored 1 reads as true; a missing key or another integer reads as false.
bool PreferencesDataStorage::GetBool(const std::string& key) const { return preferences_.GetInt(key, 0) == 1; }
std::string PreferencesDataStorage::GetString(const std::string& key) const { return preferences_.GetString(key, ""); }

void GdprModel::SetAcceptPrivacyPolicy(bool value) {
    storage_.SetBool(AcceptPrivacyPolicyKey, value);
    const bool ads = ShareAdvertisementData();
    const bool analytics = ShareAnalyticsAndSupportData();
    // Iterating over a copy lets a handler subscribe or clear the list during the calls without
    // invalidating the loop.
    auto handlers = accepted_;
    for (auto& handler : handlers) handler(ads, analytics);
}

void GdprModel::SetShareAdvertisementDataNotify(bool value) {
    // Listeners run before the value is stored, so one that reads the model here still sees the
    // old choice.
    ShareAdvertisementDataChanged.Raise(value);
    SetShareAdvertisementData(value);
}

void GdprModel::SetShareAnalyticsAndSupportDataNotify(bool value) {
    ShareAnalyticsDataChanged.Raise(value);
    SetShareAnalyticsAndSupportData(value);
}

bool GdprModel::FirstRun() {
    // The key's existence alone decides; its value is not read.
    if (storage_.HasKey(FirstRunKey)) return false;
    storage_.SetBool(FirstRunKey, true);
    return true;
}

bool GdprModel::SubscribePrivacyPolicyAccepted(AcceptedHandler handler) {
    if (AcceptPrivacyPolicy()) {
        handler(ShareAdvertisementData(), ShareAnalyticsAndSupportData());
        return false;
    }
    accepted_.push_back(std::move(handler));
    return true;
}

}  // namespace GDPR
