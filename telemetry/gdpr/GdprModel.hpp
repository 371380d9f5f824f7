#pragma once
// The player's consent choices, kept in the device preferences through IDataStorage:
//   "DialogShown"  exists once a region answer said a dialog is needed
//   "AcceptPrivacyPolicy", "ShareAdvertisementData", "ShareAnalyticsAndSupportData"  1 or 0
//   "FirstRun"     written on the first read, so FirstRun is true exactly once per device
//   "Zone"         the player's country from the last real answer
//   "Offline"      1 when the last decision came from the fallback answer
// A PrivacyPolicyAccepted subscriber added after acceptance is called at once and not kept.

#include "engine/core/Event.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class IPreferences;
}

namespace GDPR {

class IDataStorage {
public:
    virtual ~IDataStorage() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
};

class PreferencesDataStorage final : public IDataStorage {
public:
    explicit PreferencesDataStorage(engine::IPreferences& preferences) : preferences_(preferences) {}
    bool HasKey(const std::string& key) const override;
    void SetBool(const std::string& key, bool value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool GetBool(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

private:
    engine::IPreferences& preferences_;
};

class GdprModel {
public:
    static constexpr const char* DialogShownKey = "DialogShown";
    static constexpr const char* AcceptPrivacyPolicyKey = "AcceptPrivacyPolicy";
    static constexpr const char* ShareAdvertisementDataKey = "ShareAdvertisementData";
    static constexpr const char* ShareAnalyticsAndSupportDataKey = "ShareAnalyticsAndSupportData";
    static constexpr const char* FirstRunKey = "FirstRun";
    static constexpr const char* ZoneKey = "Zone";
    static constexpr const char* OfflienKey = "Offline";

    using AcceptedHandler = std::function<void(bool shareAds, bool shareAnalytics)>;

    explicit GdprModel(IDataStorage& storage) : storage_(storage) {}

    bool DialogShown() const { return storage_.HasKey(DialogShownKey); }
    void SetDialogShown() { storage_.SetBool(DialogShownKey, true); }
    bool AcceptPrivacyPolicy() const { return storage_.GetBool(AcceptPrivacyPolicyKey); }
    void SetAcceptPrivacyPolicy(bool value);
    bool ShareAdvertisementData() const { return storage_.GetBool(ShareAdvertisementDataKey); }
    void SetShareAdvertisementData(bool value) { storage_.SetBool(ShareAdvertisementDataKey, value); }
    bool ShareAnalyticsAndSupportData() const { return storage_.GetBool(ShareAnalyticsAndSupportDataKey); }
    void SetShareAnalyticsAndSupportData(bool value) { storage_.SetBool(ShareAnalyticsAndSupportDataKey, value); }
    void SetShareAdvertisementDataNotify(bool value);
    void SetShareAnalyticsAndSupportDataNotify(bool value);
    // True exactly once per device: the first read records the key.
    bool FirstRun();
    std::string UserZone() const { return storage_.GetString(ZoneKey); }
    void SetUserZone(const std::string& zone) { storage_.SetString(ZoneKey, zone); }
    bool OfflineAccept() const { return storage_.GetBool(OfflienKey); }
    void SetOfflineAccept(bool value) { storage_.SetBool(OfflienKey, value); }
    int MinAge = 0;

    // Returns true when the handler was kept (false: called at once, policy already accepted).
    bool SubscribePrivacyPolicyAccepted(AcceptedHandler handler);
    void ClearPrivacyPolicyAccepted() { accepted_.clear(); }
    engine::Event<bool> ShareAdvertisementDataChanged;
    engine::Event<bool> ShareAnalyticsDataChanged;

private:
    IDataStorage& storage_;
    std::vector<AcceptedHandler> accepted_;
};

}  // namespace GDPR
