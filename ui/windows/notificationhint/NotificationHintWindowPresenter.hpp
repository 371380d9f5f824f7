#pragma once
// The notification hint window: a short word on why the game's notifications help, with a close
// button, a close background and an OK button. Each of them closes the window and then opens the
// settings window (where the notifications are switched on); each works once.

#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
}

namespace UI::Windows::NotificationHint {

class NotificationHintWindowModel final : public ::Core::Ui::Models::IModel {};

class NotificationHintWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* CloseButton = nullptr;
    engine::ui::Button* CloseBackgroundButton = nullptr;
    engine::ui::Button* OkButton = nullptr;

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class NotificationHintWindowPresenter final
    : public BaseWindowPresenter<NotificationHintWindowView, NotificationHintWindowModel> {
public:
    NotificationHintWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                    std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager);
    ~NotificationHintWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void OnClose();
    void OnOk();
    // Closes this window, then opens the settings window.
    void CloseAndOpenSettings();
    void Detach(engine::ui::Button* only = nullptr);

    // Weak: the manager holds the presenter of the window it shows.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    bool leaving_ = false;
};

}  // namespace UI::Windows::NotificationHint
