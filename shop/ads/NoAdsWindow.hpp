#pragma once
// The no-ads window, shown through the older window controller: a full-screen card that any tap
// closes. Its controller listens to the view's Close while it is initialized and answers it with
// the hide-modal-window command (CloseWindowSignal, then the window is hidden). Nothing in the
// game opens it; the headless driver can ("window open-modal NoAds").

#include "engine/core/Event.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "ui/windows/controller/WindowsController.hpp"

#include <memory>

namespace engine::di {
class Container;
}
namespace Services::Localization {
class ILocalizationService;
}

namespace UI::Windows::NoAds {

class NoAdsWindowView final : public WindowsController::BaseWindowView, public engine::IPointerClickHandler {
public:
    // Starts with no listener: raising it alone does nothing.
    engine::Event<> Close;

    void OnPointerClick(engine::PointerEventData& data) override;
    // Hidden, the card leaves the screen (the plain view has no hide animation to do it).
    engine::Task<void> Hide() override;
};

class NoAdsWindowController final : public WindowsController::BaseWindowController<NoAdsWindowView> {
public:
    // `localization` translates the view's texts (may be null: they show their keys).
    explicit NoAdsWindowController(std::shared_ptr<WindowsController::HideModalWindowCommandProvider> hideModalWindow,
                                   std::shared_ptr<::Services::Localization::ILocalizationService> localization = nullptr)
        : hideModalWindow_(std::move(hideModalWindow)), localization_(std::move(localization)) {}

protected:
    void DoInitialize() override;
    void DoDispose() override;

private:
    void OnClose();

    std::shared_ptr<WindowsController::HideModalWindowCommandProvider> hideModalWindow_;
    std::shared_ptr<::Services::Localization::ILocalizationService> localization_;
    engine::Event<>::Id closeId_ = 0;
};

// The window's view template (built in code) for the views container.
engine::ViewTemplatePtr NoAdsWindowTemplate();
// Adds the view template to the views container and the controller to the controllers factory
// (the interface scene, after the older window controller's bindings).
void InstallNoAdsWindow(engine::di::Container& container);

}  // namespace UI::Windows::NoAds
