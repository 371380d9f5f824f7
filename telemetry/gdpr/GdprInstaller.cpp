/*
 * Creates the consent controller inside a container factory and connects it to the preferences,
 * the region lookup, the analytics consent, the ads and the window. The analytics and ads
 * listeners are subscribed before the factory returns, so they hear the controller's first
 * announcements. The window gets its translator, link and click bus first, and the controller as
 * its state source last. Services looked up with TryResolve are optional, and their wiring is left
 * out when they are absent.
 */
#include "telemetry/gdpr/GdprInstaller.hpp"

#include "app/localization/DeviceLanguage.hpp"
#include "app/localization/LocalizationPackage.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/ConfigFileTable.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/backend/IBackendClient.hpp"
#include "telemetry/analytics/AnalyticsConsent.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"

#include "platform/ads/AdsService.hpp"

#include <cctype>
#include <string>

namespace Installers {

using engine::di::Container;

namespace {

// Joins the two sharing announcements (advertisement first) into one analytics decision.
struct ConsentLink {
    // Holds the advertising flag until the analytics flag arrives. Announcing (true, false) first
    // stores true here, then the second event calls SetDecision(true, false); in the reverse order
    // the decision would use the previous advertising flag.
    bool ads = false;
};

// The design data is loaded only after the start gate, so the window reads the two files it needs
// from the shipped configuration itself.
template <typename T>
std::shared_ptr<T> ReadShippedConfig(engine::AssetLoader& assets, const std::string& fileName) {
    // The row tells the reader how to interpret the file's text, so a file without a row is
    // treated like a missing one.
    const ConfigsData::ConfigFileRow* row = ConfigsData::FindConfigFile(fileName);
    const auto text = assets.ReadText("Configs/" + fileName);
    if (row == nullptr || !text) {
        engine::log::Error("Consent: {} is missing", fileName);
        return nullptr;
    }
    auto config = ConfigsData::ConfigurationProvider::ReadConfigText(text->Text(), *row);
    if (!config) {
        engine::log::Error("Consent: {} is unreadable: {}", fileName, config.error());
        return nullptr;
    }
    (*config)->Initialize();
    // A configuration of another type than T gives null here without a log line, so callers have
    // to test the result in every case.
    return std::dynamic_pointer_cast<T>(*config);
}

// Before the player's profile names a language, the window speaks the device's language (the
// one the loading will choose the same way), else the configured default.
void ActivateStartLanguage(Services::Localization::LocalizationPackage& package, engine::AssetLoader& assets) {
    // A language that is already active is left alone.
    if (!package.CurrentLanguageCode().empty()) return;
    const auto languages = ReadShippedConfig<Models::Languages::LanguagesConfiguration>(assets, "LanguagesConfiguration.json");
    if (!languages) return;
    // The device's language is tried first, then the configured default; if neither gives a code,
    // the package stays as it was.
    auto code = languages->GetLanguageCodeByDeviceLanguage(Services::Localization::SystemLanguageName());
    if (!code) code = languages->GetDefaultLanguageCode();
    if (!code) return;
    // The language name is the code in capitals, so "en" is set as name "EN" with code "en". The
    // cast to unsigned char is needed because toupper is undefined for negative char values.
    std::string name = *code;
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    (void)package.SetLanguageAndCode(name, *code, false, false);
}

void SetUpWindow(Container& c, Handlers::Gdpr::GdprWindowView& window) {
    auto assets = c.TryResolve<engine::AssetLoader>();
    if (auto package = c.TryResolve<Services::Localization::LocalizationPackage>()) {
        if (assets) ActivateStartLanguage(*package, *assets);
        // The window's translator must not keep the package alive. Once the package is gone the
        // key itself is returned, which the window takes as no translation and keeps its English
        // text.
        std::weak_ptr<Services::Localization::LocalizationPackage> texts = package;
        window.SetTranslator([texts](const std::string& key) {
            auto shared = texts.lock();
            return shared ? shared->GetTranslation(key) : key;
        });
    }
    // A missing configuration does not hold up the dialog: the address is only checked when the
    // player presses the link.
    std::string privacyPolicy;
    if (assets)
        if (auto links = ReadShippedConfig<Models::Links::LinksConfiguration>(*assets, "LinksConfiguration.json"))
            privacyPolicy = links->PrivacyPolicy;
    window.SetPrivacyPolicy(std::move(privacyPolicy), c.TryResolve<engine::device::ILinkOpener>());
    window.SetClickBus(c.TryResolve<engine::SignalBus>());
}

}  // namespace

void InstallConsent(Container& sceneContainer, Handlers::Gdpr::GdprWindowView& view) {
    // The factory captures a plain pointer, so the view has to exist until the container has run
    // it.
    Handlers::Gdpr::GdprWindowView* window = &view;
    sceneContainer.BindInterfacesAndSelfTo<GDPR::GdprController>()
        .FromFactory([window](Container& c) {
            auto loop = c.Resolve<engine::FrameLoop>();
            auto backend = c.Resolve<platform::backend::IBackendClient>();
            auto task = std::make_unique<GDPR::WWWTask>(
                [backend](double timeout, std::function<void(int, std::string)> done) {
                    backend->LookupRegion(timeout, std::move(done));
                },
                [loop] { return static_cast<double>(loop->Time().deltaTime); });
            // The storage refers to the preferences without owning them, so they must outlive the
            // controller.
            auto controller = std::make_shared<GDPR::GdprController>(
                std::make_unique<GDPR::PreferencesDataStorage>(*c.Resolve<engine::IPreferences>()), std::move(task));
            if (auto consent = c.TryResolve<Torvane::Analytics::AnalyticsConsent>()) {
                auto link = std::make_shared<ConsentLink>();
                controller->ShareAdvertisementDataValueSet.Subscribe([link](bool ads) { link->ads = ads; });
                controller->ShareAnalyticsDataValueSet.Subscribe(
                    [link, consent](bool analytics) { consent->SetDecision(link->ads, analytics); });
            }
            // The ads start once the gate has decided, with its advertising decision.
            if (auto ads = c.TryResolve<Torvane::Ads::Service::IAdsService>()) {
                // Runs for each advertising announcement, including a later change raised through
                // the model's notifying setter.
                controller->ShareAdvertisementDataValueSet.Subscribe([ads](bool share) { ads->Initialize(share); });
            }
            SetUpWindow(c, *window);
            auto bus = c.Resolve<engine::SignalBus>();
            window->SetShownCallback([bus] { bus->Fire(Signals::UI::GdprWindowShowSignal{}); });
            // The window reads its state source one frame after its creation, so the source has to
            // be in place by then.
            window->SetStateSource(controller);
            return controller;
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
