/*
 * Stands between the game and the text package: lookups and language switches are passed on, while
 * the choice of a default language combines the device language with the languages configuration.
 * Initialize must run before the package's localize event reaches this service's own listeners,
 * and Dispose ends that relay. Switching the texts and saving the player's choice are separate
 * calls, and neither triggers the other.
 */
#include "app/localization/LocalizationService.hpp"

#include "app/localization/DeviceLanguage.hpp"
#include "app/signals/AppSignals.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cctype>

namespace Services::Localization {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
std::string Lower(std::string text) {
    // As in Upper, the lambda takes unsigned char because the cctype functions are undefined for
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

LocalizationService::LocalizationService(std::shared_ptr<LocalizationPackage> package, LanguagesSource languages,
                                         LanguageRecorder recordLanguage, engine::SignalBus& signalBus,
                                         DeviceLanguageSource deviceLanguage)
    : package_(std::move(package)),
      languagesSource_(std::move(languages)),
      recordLanguage_(std::move(recordLanguage)),
      signalBus_(signalBus),
      deviceLanguage_(deviceLanguage ? std::move(deviceLanguage) : DeviceLanguageSource(&SystemLanguageName)) {}

// The subscription captures this, so it has to be removed before the object goes.
LocalizationService::~LocalizationService() { Dispose(); }

void LocalizationService::Initialize() {
    // An id of 0 means not subscribed. The test keeps a second Initialize from subscribing twice,
    // which would raise every change twice.
    if (localizeSubscription_ != 0 || !package_) return;
    localizeSubscription_ = package_->OnLocalizeEvent().Subscribe([this] { OnLocalize(); });
}

void LocalizationService::Dispose() {
    // Makes repeated calls harmless, such as an explicit Dispose followed by the destructor. It
    // also guards the null package, for which no subscription was ever made.
    if (localizeSubscription_ == 0) return;
    package_->OnLocalizeEvent().Unsubscribe(localizeSubscription_);
    localizeSubscription_ = 0;
}

void LocalizationService::OnLocalize() {
    if (!changeLocalize_.Empty()) changeLocalize_.Raise();
}

const LocalizationService::LanguagesConfiguration* LocalizationService::LanguagesConfig() {
    // A null answer is not kept: each later call asks the source again until the configuration is
    // there.
    if (!languagesConfig_ && languagesSource_) languagesConfig_ = languagesSource_();
    if (!languagesConfig_) {
        engine::log::Error("LocalizationService: the languages configuration is not loaded");
        return nullptr;
    }
    return languagesConfig_.get();
}

std::string LocalizationService::GetTranslation(const std::string& key) {
    return package_ ? package_->GetTranslation(key) : key;
}

std::string LocalizationService::GetDefaultLanguageKey() {
    if (const LanguagesConfiguration* config = LanguagesConfig()) {
        const std::string device = deviceLanguage_();
        // The device's language wins if it is configured, then the configured default, then
        // DefaultKey. An "Unknown" device language is looked up like any other name.
        if (auto code = config->GetLanguageCodeByDeviceLanguage(device)) return *code;
        if (auto code = config->GetDefaultLanguageCode()) return *code;
    }
    engine::log::Error("Default language not found");
    return DefaultKey;
}

std::string LocalizationService::GetLanguageNameByCode(const std::string& code) {
    const LanguagesConfiguration* config = LanguagesConfig();
    return config ? config->GetLanguageNameByCode(code) : std::string();
}

void LocalizationService::SetLanguage(const std::string& languageCode, bool rememberLanguage, bool force) {
    if (!package_) return;
    // Any casing selects the same table: "De" gives the name "DE" and the code "de". The result is
    // dropped; after a failure the package has logged it and the old texts stay.
    package_->SetLanguageAndCode(Upper(languageCode), Lower(languageCode), rememberLanguage, force);
}

void LocalizationService::SaveLanguageAsCurrent(const std::string& language) {
    // Recorded before the signal fires, so its listeners run after the recorder has been called.
    if (recordLanguage_) recordLanguage_(language);
    signalBus_.Fire(Signals::Localization::LocalizationChangedSignal{language});
}

std::vector<std::string> LocalizationService::GetAvailableLanguages() {
    const LanguagesConfiguration* config = LanguagesConfig();
    return config ? config->GetAvailableLanguages() : std::vector<std::string>{};
}

}  // namespace Services::Localization
