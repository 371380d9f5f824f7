#include "ui/windows/notificationhint/NotificationHintWindowPresenter.hpp"

#include "app/signals/UiSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "ui/windows/settings/SettingsWindowPresenter.hpp"

#include <algorithm>
#include <stdexcept>

namespace UI::Windows::NotificationHint {

void NotificationHintWindowView::SetViewInteractable(bool isInteractable) {
    for (engine::ui::Button* button : {CloseButton, CloseBackgroundButton, OkButton})
        if (button != nullptr) button->interactable = isInteractable;
}

NotificationHintWindowPresenter::NotificationHintWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                                 std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager)
    : BaseWindowPresenter(view, std::move(model)), uiManager_(std::move(uiManager)) {}

engine::Task<void> NotificationHintWindowPresenter::OnInitialize() {
    NotificationHintWindowView* view = View();
    if (view == nullptr) throw std::runtime_error("the notification hint window has no view");
    auto listen = [this](engine::ui::Button* button, void (NotificationHintWindowPresenter::*handler)()) {
        if (button != nullptr) listeners_.emplace_back(button, button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    listen(view->CloseButton, &NotificationHintWindowPresenter::OnClose);
    listen(view->CloseBackgroundButton, &NotificationHintWindowPresenter::OnClose);
    listen(view->OkButton, &NotificationHintWindowPresenter::OnOk);
    co_return;
}

void NotificationHintWindowPresenter::OnClose() {
    Detach();
    CloseAndOpenSettings();
}

void NotificationHintWindowPresenter::OnOk() {
    if (View() != nullptr) Detach(View()->OkButton);
    CloseAndOpenSettings();
}

void NotificationHintWindowPresenter::CloseAndOpenSettings() {
    // One way out: a second press (the close after the OK) does nothing.
    if (leaving_) return;
    leaving_ = true;
    auto manager = uiManager_.lock();
    if (!manager) return;
    engine::SignalBus* bus = SignalBus();
    // The manager may finish the close inline and drop this presenter: from here on only locals.
    engine::Task<bool> closing = manager->Close<NotificationHintWindowPresenter>();
    (void)closing;
    // Shown on the same layer, the settings window waits behind this one until its close ends.
    if (bus != nullptr)
        bus->Fire(::Signals::UI::ShowWindowSignal{typeid(Settings::SettingsWindowPresenter), ::Core::Ui::Manager::LayerType::Window,
                                                  std::make_shared<NotificationHintWindowModel>(), false});
}

void NotificationHintWindowPresenter::Detach(engine::ui::Button* only) {
    // The buttons live on the view: only while it does.
    const bool viewAlive = View() != nullptr;
    auto keep = std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
        if (only != nullptr && entry.first != only) return false;
        if (viewAlive) entry.first->onClick.Unsubscribe(entry.second);
        return true;
    });
    listeners_.erase(keep, listeners_.end());
}

}  // namespace UI::Windows::NotificationHint
