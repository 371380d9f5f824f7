/*
 * Registers two factories: one builds the text package over the asset loader and the preferences,
 * the other resolves that package and puts the service on top of it, with the configuration
 * source, the recorder and the signal bus.
 */
#include "app/localization/LocalizationInstaller.hpp"

#include "data/config/ConfigurationProvider.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/core/Preferences.hpp"

namespace Installers {

void InstallLocalization(engine::di::Container& container, LanguageRecorderFactory recorder) {
    using engine::di::Container;
    using Services::Localization::ILocalizationService;
    using Services::Localization::LocalizationPackage;
    using Services::Localization::LocalizationService;
    container.Bind<LocalizationPackage>().FromFactory([](Container& c) {
        // The package holds the preferences as a raw pointer, so they must outlive it.
        auto package = std::make_shared<LocalizationPackage>(LocalizationPackage::FromAssets(c.Resolve<engine::AssetLoader>()),
                                                             c.Resolve<engine::IPreferences>().get());
        package->ActivateRememberedLanguage();
        return package;
    });
    container.BindInterfacesAndSelfTo<LocalizationService, ILocalizationService>()
        .FromFactory([recorder = std::move(recorder)](Container& c) {
            // The provider is captured, not the configuration: the service asks for it on first
            // use, when it may have been loaded.
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            return std::make_shared<LocalizationService>(
                c.Resolve<LocalizationPackage>(),
                [configs] { return configs->GetConfiguration<Models::Languages::LanguagesConfiguration>(); },
                recorder ? recorder(c) : LocalizationService::LanguageRecorder{}, *c.Resolve<engine::SignalBus>());
        })
        .AsSingle();
}

}  // namespace Installers
