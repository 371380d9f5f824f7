#pragma once
// The settings window: sound, music and haptics switches, the current language (opens the
// language window), the about window, the player's backend id (copied on a tap), the
// application's system settings page, and the game's pages on the social networks.
//
// A social page: the app link opens first; when the application has not lost focus 2 s later
// the web link opens too. A tap while a page is pending is ignored. The pending page belongs to
// this showing of the window: closing the window cancels it, so nothing opens after the window
// is gone.

#include "app/audio/AudioManager.hpp"
#include "app/audio/VibrationService.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/infrastructure/MonoEvents.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/windows/settings/SettingsWindowView.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UI::Windows::Settings {

class SettingsWindowModel final : public ::Core::Ui::Models::IModel {};

class SettingsWindowPresenter final : public BaseWindowPresenter<SettingsWindowView> {
public:
    static constexpr double OpenAppTimeout = 2.0;

    struct Services {
        std::shared_ptr<::Models::UserProfileModel> UserProfile;
        std::shared_ptr<::Services::Vibration::IVibrationService> Vibration;
        std::shared_ptr<::Services::Localization::ILocalizationService> Localization;
        // Weak: the manager holds the presenter of the window it shows.
        std::weak_ptr<::Core::Ui::Manager::IUiManager> UiManager;
        std::shared_ptr<::ConfigsData::ConfigurationProvider> Configuration;
        std::shared_ptr<::Core::IMonoEvents> MonoEvents;
        std::shared_ptr<::Torvane::Audio::IAudioManager> AudioManager;
        std::shared_ptr<::Core::GameStateProvider> GameState;
        std::shared_ptr<engine::device::ILinkOpener> LinkOpener;
        std::shared_ptr<engine::device::IAppSettingsPage> AppSettingsPage;
    };

    SettingsWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~SettingsWindowPresenter() override;

    bool HasPendingPageTask() const { return pendingTask_ != 0; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowClosed() override;

private:
    void Attach();
    void Detach();
    void OnSound(bool value);
    void OnMusic(bool value);
    void OnHaptics(bool value);
    void OnLanguage();
    void OnAbout();
    void OnClose();
    void OnNotifications();
    void OnSocialNetwork(SocialNetworks network);
    void OnApplicationFocus(bool hasFocus);
    // Cancels the pending page and forgets it.
    void ResetPageTask();
    static engine::Task<void> OpenSocialPage(SettingsWindowPresenter* self, std::string appLink, std::string webLink,
                                             engine::CancellationToken token);

    Services services_;
    engine::TaskScope pages_{"SettingsWindowPresenter"};
    std::unique_ptr<engine::CancellationSource> pageCancellation_ = std::make_unique<engine::CancellationSource>();
    engine::TaskScope::TaskId pendingTask_ = 0;
    std::vector<std::function<void()>> detach_;
    engine::Event<bool>::Id focusId_ = 0;
};

}  // namespace UI::Windows::Settings
