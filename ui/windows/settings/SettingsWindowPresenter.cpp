/*
 * Runs the settings window: it fills the view from the user profile and services, then turns the
 * view's events into changes of those services or into signals that open other windows. The
 * handlers subscribed at initialization are undone by one detach step, which both closing and
 * destruction go through. A social network press is the one action that spans time: it tries the
 * app link first and falls back to the web link after a wait, unless the application loses focus
 * meanwhile. The pending task id and the cancellation source carry that state between the press,
 * the task and the focus handler.
 */
#include "ui/windows/settings/SettingsWindowPresenter.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "ui/windows/about/AboutWindowPresenter.hpp"
#include "ui/windows/language/LanguageWindowPresenter.hpp"

namespace UI::Windows::Settings {

using ::Core::Ui::Manager::LayerType;
using ::Torvane::Audio::ChannelType;

SettingsWindowPresenter::SettingsWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                 Services services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)) {}

// After a normal close the detach step finds nothing left to undo, so running it again here is
// harmless. The scope is disposed as well because its task holds a raw pointer to this presenter.
SettingsWindowPresenter::~SettingsWindowPresenter() {
    Detach();
    pages_.Dispose();
}

engine::Task<void> SettingsWindowPresenter::OnInitialize() {
    SettingsWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the settings window has no view");
    Attach();
    // The profile is dereferenced unchecked, so it must be set; the services tested below may be
    // null and then get a fallback, such as the bare language code instead of its name.
    const auto& profile = *services_.UserProfile;
    view->SetSoundState(profile.AudioDataModel.IsSoundActive);
    view->SetMusicState(profile.AudioDataModel.IsMusicActive);
    view->SetHapticState(services_.Vibration && services_.Vibration->IsActive());
    view->SetNotificationState({});
    view->ShowActiveLanguage(
        services_.Localization ? services_.Localization->GetLanguageNameByCode(profile.LanguageDataModel.CurrentLanguage)
                               : profile.LanguageDataModel.CurrentLanguage);
    view->ShowUserId(services_.GameState ? services_.GameState->BackendPlayerId() : std::string{});
    co_return;
}

void SettingsWindowPresenter::Attach() {
    SettingsWindowView* view = View();
    // Subscribes a handler and stores the matching undo, so a new view event needs just one line
    // below and no change in Detach.
    auto listen = [this](auto& event, auto handler) {
        const auto id = event.Subscribe(std::move(handler));
        detach_.push_back([this, &event, id] {
            // The event is captured by reference and belongs to the view, so it may be touched
            // only while the view still exists.
            if (View() != nullptr) event.Unsubscribe(id);
        });
    };
    listen(view->CloseClick, [this] { OnClose(); });
    listen(view->HapticsSwitch, [this](bool v) { OnHaptics(v); });
    listen(view->MusicSwitch, [this](bool v) { OnMusic(v); });
    listen(view->SoundsSwitch, [this](bool v) { OnSound(v); });
    listen(view->LanguageClickEvent, [this] { OnLanguage(); });
    listen(view->AboutClick, [this] { OnAbout(); });
    listen(view->SocialNetworkEvent, [this](SocialNetworks n) { OnSocialNetwork(n); });
    listen(view->NotificationClickEvent, [this] { OnNotifications(); });
    if (services_.MonoEvents)
        focusId_ = services_.MonoEvents->ApplicationFocusEvent().Subscribe([this](bool focus) { OnApplicationFocus(focus); });
}

void SettingsWindowPresenter::Detach() {
    if (services_.MonoEvents && focusId_ != 0) services_.MonoEvents->ApplicationFocusEvent().Unsubscribe(focusId_);
    // Zero means not subscribed, which keeps a second Detach from unsubscribing the same id again.
    focusId_ = 0;
    for (auto& undo : detach_) undo();
    detach_.clear();
}

void SettingsWindowPresenter::OnWindowClosed() {
    Detach();
    // The page belongs to this showing of the window: nothing opens once it is closed.
    ResetPageTask();
    pages_.Dispose();
}

void SettingsWindowPresenter::OnSound(bool value) {
    if (services_.AudioManager) services_.AudioManager->SetEnable(ChannelType::Sound, value);
    // The profile takes the new value even without an audio manager, so the choice is still shown
    // when the window is next initialized.
    services_.UserProfile->AudioDataModel.IsSoundActive = value;
}

void SettingsWindowPresenter::OnMusic(bool value) {
    if (services_.AudioManager) services_.AudioManager->SetEnable(ChannelType::Music, value);
    services_.UserProfile->AudioDataModel.IsMusicActive = value;
    if (auto* bus = SignalBus()) bus->Fire(::Signals::Audio::MusicStateChangeSignal{value});
}

void SettingsWindowPresenter::OnHaptics(bool value) {
    if (services_.Vibration) services_.Vibration->SetActive(value);
}

void SettingsWindowPresenter::OnLanguage() {
    if (auto* bus = SignalBus())
        bus->Fire(::Signals::UI::ShowWindowSignal{typeid(Language::LanguageWindowPresenter), LayerType::Window,
                                                  std::make_shared<Language::LanguageWindowModel>(), true});
}

void SettingsWindowPresenter::OnAbout() {
    auto model = std::make_shared<About::AboutWindowModel>();
    auto links = services_.Configuration ? services_.Configuration->GetConfiguration<::Models::Links::LinksConfiguration>()
                                         : nullptr;
    if (links) {
        model->PrivacyPolicyUrl = links->PrivacyPolicy;
        model->TermsOfUseUrl = links->TermsOfUse;
    } else {
        // The about window still opens in this case, with both addresses left as the model has
        // them by default.
        engine::log::Error("SettingsWindowPresenter: no links configuration for the about window");
    }
    if (auto* bus = SignalBus())
        bus->Fire(::Signals::UI::ShowWindowSignal{typeid(About::AboutWindowPresenter), LayerType::Window, model, true});
}

void SettingsWindowPresenter::OnClose() {
    if (auto manager = services_.UiManager.lock()) {
        // The manager owns the closing; the task only reports its end.
        engine::Task<bool> closing = manager->Close<SettingsWindowPresenter>();
        (void)closing;
    }
}

void SettingsWindowPresenter::OnNotifications() {
    if (!services_.AppSettingsPage) {
        engine::log::Error("Can't open Android system settings: {}", "no settings page on this device");
        return;
    }
    auto opened = services_.AppSettingsPage->Open();
    if (!opened) engine::log::Error("Can't open Android system settings: {}", opened.error());
}

void SettingsWindowPresenter::OnSocialNetwork(SocialNetworks network) {
    // One attempt at a time: while a fallback is waiting, a press for any network is ignored.
    if (pendingTask_ != 0) return;
    auto links = services_.Configuration ? services_.Configuration->GetConfiguration<::Models::Links::LinksConfiguration>()
                                         : nullptr;
    std::optional<std::string> appLink;
    std::optional<std::string> webLink;
    if (links) std::tie(appLink, webLink) = links->GetSocialNetworkLinks(network);
    // Both links are required up front, although the web link is used only as the fallback. A
    // missing configuration leaves both optionals unset and ends here too.
    if (!appLink || !webLink || appLink->empty() || webLink->empty()) {
        engine::log::Error("Links not set for {} network", SocialNetworkName(network));
        return;
    }
    if (!services_.LinkOpener) {
        engine::log::Error("SettingsWindowPresenter: no link opener");
        return;
    }
    // The id is known only once the task has run to its first wait.
    pendingTask_ = static_cast<engine::TaskScope::TaskId>(-1);
    const auto id = pages_.Spawn(OpenSocialPage(this, *appLink, *webLink, pageCancellation_->Token()));
    // The task may already have reset the pending id to 0 during Spawn, for example when opening
    // the app link takes the focus at once; that 0 must stay. Otherwise the placeholder gives way
    // to the real id, or to 0 if the task has already ended.
    if (pendingTask_ != 0) pendingTask_ = pages_.IsRunning(id) ? id : 0;
}

// The links and the token are taken by value because the coroutine outlives the press handler's
// local variables across its wait.
engine::Task<void> SettingsWindowPresenter::OpenSocialPage(SettingsWindowPresenter* self, std::string appLink,
                                                           std::string webLink, engine::CancellationToken token) {
    self->services_.LinkOpener->OpenURL(appLink);
    bool cancelled = false;
    try {
        engine::DelayAwaiter wait = engine::Delay(OpenAppTimeout, token, true);
        co_await wait;
    } catch (const engine::OperationCanceledError&) {
        cancelled = true;
    }
    // Leaves the pending id alone: ResetPageTask cleared it when cancelling, and by now it could
    // belong to a newer press.
    if (cancelled) co_return;
    self->services_.LinkOpener->OpenURL(webLink);
    self->ResetPageTask();
}

void SettingsWindowPresenter::ResetPageTask() {
    pageCancellation_->Cancel();
    // A cancelled source stays cancelled, so the next press needs a fresh one or its wait would
    // end immediately.
    pageCancellation_ = std::make_unique<engine::CancellationSource>();
    pendingTask_ = 0;
}

void SettingsWindowPresenter::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        // Losing the focus during the wait is taken as the app having opened, so the web link is
        // dropped.
        if (pendingTask_ != 0) ResetPageTask();
        return;
    }
    if (SettingsWindowView* view = View()) view->SetNotificationState({});
}

}  // namespace UI::Windows::Settings
