#pragma once
// The settings family of windows: settings, language, about and new level.
//
// RegisterSettingsWindowTemplates registers their view templates under their view-table paths
// (and the language button's own template). BindSettingsWindowPresenters binds their presenter
// makers; the makers resolve, when a window opens:
//   all four      Core::Ui::Manager::IUiManager (and engine::SignalBus for the base)
//   settings      Models::UserProfileModel, Services::Vibration::IVibrationService,
//                 Services::Localization::ILocalizationService, ConfigsData::ConfigurationProvider,
//                 Core::IMonoEvents, Torvane::Audio::IAudioManager, Core::GameStateProvider,
//                 engine::device::ILinkOpener, engine::device::IAppSettingsPage, and for its view
//                 engine::device::IClipboard
//   language      Models::UserProfileModel, Services::Localization::ILocalizationService
//   about         engine::device::ILinkOpener
//   new level     Services::Rewards::IRewardDataProvider
// A missing service is resolved as null: the window then logs and does without it. The views'
// texts take ILocalizationService, the switch knobs engine::TweenManager, when bound.

namespace engine {
class TemplateRegistry;
namespace di {
class Container;
}
}  // namespace engine

namespace Installers {

inline constexpr const char* kSettingsWindowTemplate = "Prefabs/Windows/Settings/SettingsWindow";
inline constexpr const char* kLanguageWindowTemplate = "Prefabs/Windows/LanguageWindow/LanguageWindow";
inline constexpr const char* kLanguageButtonTemplate = "Prefabs/Windows/LanguageWindow/LanguageButton";
inline constexpr const char* kAboutWindowTemplate = "Prefabs/Windows/AboutWindow/AboutWindow";
inline constexpr const char* kNewLevelWindowTemplate = "Prefabs/Windows/NewLevelWindow/NewLevelWindow";
inline constexpr const char* kNotificationHintWindowTemplate = "Prefabs/Windows/NotificationHintWindow/NotificationHintWindow";

// Registers the templates the registry does not hold yet.
void RegisterSettingsWindowTemplates(engine::TemplateRegistry& templates);
void BindSettingsWindowPresenters(engine::di::Container& container);

}  // namespace Installers
