#pragma once
// The about window: the application's version ("v" + version text) and the privacy policy and
// terms of use, each opened with the device's link opener when its address is set.

#include "engine/device/DeviceServices.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace UI::Windows::About {

class AboutWindowModel final : public ::Core::Ui::Models::IModel {
public:
    std::string PrivacyPolicyUrl;
    std::string TermsOfUseUrl;
};

class AboutWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* CloseButton = nullptr;
    engine::ui::Button* CloseBackgroundButton = nullptr;
    engine::ui::Button* PrivacyPolicyButton = nullptr;
    engine::ui::Button* TermsOfUseButton = nullptr;
    engine::ui::Text* VersionText = nullptr;

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class AboutWindowPresenter final : public BaseWindowPresenter<AboutWindowView, AboutWindowModel> {
public:
    // `version`: the application's version text (the engine's by default).
    AboutWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                         std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                         std::shared_ptr<engine::device::ILinkOpener> linkOpener, std::string version = {});
    ~AboutWindowPresenter() override { Detach(); }

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    void Open(const std::string& url);
    void OnClose();
    void Detach();

    // Weak: the manager holds the presenter of the window it shows.
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::shared_ptr<engine::device::ILinkOpener> linkOpener_;
    std::string version_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
};

}  // namespace UI::Windows::About
