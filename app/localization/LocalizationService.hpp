#pragma once
// The game's single access to the translated texts: translates keys, switches the active
// language, picks a new player's language from the device language and the languages
// configuration, records the player's choice and relays the package's re-localized event.

#include "app/localization/LocalizationPackage.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Services::Localization {

class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;

    // Raised after the texts were re-localized.
    virtual engine::Event<>& ChangeLocalize() = 0;
    virtual std::string GetTranslation(const std::string& key) = 0;
    // The language code for a player who has chosen none.
    virtual std::string GetDefaultLanguageKey() = 0;
    // The display name of a language; empty for an unknown code.
    virtual std::string GetLanguageNameByCode(const std::string& code) = 0;
    virtual void SetLanguage(const std::string& languageCode, bool rememberLanguage, bool force) = 0;
    // Records the player's language and announces it; does not switch the texts.
    virtual void SaveLanguageAsCurrent(const std::string& language) = 0;
    // The codes of all configured languages, in configuration order.
    virtual std::vector<std::string> GetAvailableLanguages() = 0;
};

class LocalizationService final : public ILocalizationService,
                                  public engine::di::IInitializable,
                                  public engine::di::IDisposable {
public:
    static constexpr const char* DefaultKey = "EN";

    using LanguagesConfiguration = Models::Languages::LanguagesConfiguration;
    // The languages configuration once the configuration is loaded; null before.
    using LanguagesSource = std::function<std::shared_ptr<const LanguagesConfiguration>()>;
    // Writes CurrentLanguage of the player's language data model.
    using LanguageRecorder = std::function<void(const std::string& language)>;
    // The device's system language as an English name ("English").
    using DeviceLanguageSource = std::function<std::string()>;

    LocalizationService(std::shared_ptr<LocalizationPackage> package, LanguagesSource languages,
                        LanguageRecorder recordLanguage, engine::SignalBus& signalBus,
                        DeviceLanguageSource deviceLanguage = {});
    ~LocalizationService() override;

    void Initialize() override;
    void Dispose() override;

    engine::Event<>& ChangeLocalize() override { return changeLocalize_; }
    std::string GetTranslation(const std::string& key) override;
    std::string GetDefaultLanguageKey() override;
    std::string GetLanguageNameByCode(const std::string& code) override;
    void SetLanguage(const std::string& languageCode, bool rememberLanguage, bool force) override;
    void SaveLanguageAsCurrent(const std::string& language) override;
    std::vector<std::string> GetAvailableLanguages() override;

private:
    // Fetched on first use and kept; null (with an error line) while the configuration is absent.
    const LanguagesConfiguration* LanguagesConfig();
    void OnLocalize();

    std::shared_ptr<LocalizationPackage> package_;
    LanguagesSource languagesSource_;
    LanguageRecorder recordLanguage_;
    engine::SignalBus& signalBus_;
    DeviceLanguageSource deviceLanguage_;
    std::shared_ptr<const LanguagesConfiguration> languagesConfig_;
    engine::Event<> changeLocalize_;
    engine::Event<>::Id localizeSubscription_ = 0;
};

}  // namespace Services::Localization
