#pragma once
// The buy-extra-worker window: a first-hire panel with the full price, a panel with the running
// hire's time left, and a rehire panel with the discounted price once the hire has ended and its
// work is done. The extra worker is sold for real money: the hire button starts the store's
// purchase, and the hire's end comes from the backend once it redeemed the receipt (a cancelled,
// refused or failed purchase changes nothing). Without a store service (tests of the window
// alone) only a development build hires from the button.

#include "engine/tasks/TaskScope.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine
namespace Core::Services {
class ITimeProvider;
class ITimeFormatterService;
}
namespace Core::Ui::Manager {
class IUiManager;
}
namespace TitleData {
class TitleDataProvider;
}
namespace Services::Store {
class IStoreService;
}

namespace Game::Workers {

class IWorkerService;

class BuyExtraWorkerWindowModel final : public ::Core::Ui::Models::IModel {};

class BuyExtraWorkerWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ViewObject* PanelFirstHire = nullptr;
    engine::ViewObject* PanelHasHired = nullptr;
    engine::ViewObject* PanelRehire = nullptr;
    engine::ui::Button* CloseButton = nullptr;
    engine::ui::Button* CloseBackgroundButton = nullptr;
    engine::ui::Text* FirstHireCountText = nullptr;
    engine::ui::Text* FirstHirePriceText = nullptr;
    engine::ui::Button* FirstHireButton = nullptr;
    engine::ui::Text* CountdownText = nullptr;
    engine::ui::Button* OkButton = nullptr;
    engine::ui::Text* RehireFullPriceText = nullptr;
    engine::ui::Text* RehireCountText = nullptr;
    engine::ui::Text* RehireDiscountText = nullptr;
    engine::ui::Button* RehireButton = nullptr;

protected:
    void SetViewInteractable(bool isInteractable) override;
};

class BuyExtraWorkerWindowPresenter final
    : public UI::Windows::BaseWindowPresenter<BuyExtraWorkerWindowView, BuyExtraWorkerWindowModel> {
public:
    struct Services {
        std::shared_ptr<IWorkerService> Workers;
        std::shared_ptr<TitleData::TitleDataProvider> TitleData;
        std::shared_ptr<Core::Services::ITimeProvider> Time;
        std::shared_ptr<::Core::Ui::Manager::IUiManager> UiManager;
        // Whether the button may hire without a purchase (development builds).
        bool HireWithoutPurchase = false;
        std::shared_ptr<::Services::Store::IStoreService> Store;
        std::shared_ptr<Core::Services::ITimeFormatterService> Formatter;
    };

    BuyExtraWorkerWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, Services services);
    ~BuyExtraWorkerWindowPresenter() override;

    // The panel shown: "firstHire", "hasHired" or "rehire".
    const std::string& ShownPanel() const { return shown_; }
    // The window open now (the headless driver presses its buttons); null when none is.
    static BuyExtraWorkerWindowPresenter* Shown();
    // The countdown panel's text (empty on the other panels).
    std::string CountdownText() const;
    // Presses the shown panel's hire button; false on the countdown panel.
    bool PressHire();

protected:
    engine::Task<void> OnInitialize() override;

private:
    void Listen(engine::ui::Button* button, std::function<void()> handler);
    // The running hire's time left, written every frame; once the hire has ended and its work is
    // done the window opens again, on the rehire panel.
    engine::Task<void> CountDown();
    // False once the window reopened.
    bool WriteTimeLeft();
    void Hire();
    void CloseWindow();
    void Detach();

    Services s_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::string shown_;
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> listeners_;
    engine::TaskScope countdown_;  // last: its task uses the members above
};

}  // namespace Game::Workers

namespace Installers {
// The window's template and presenter in the interface scene.
void InstallBuyExtraWorkerWindow(engine::di::Container& container, engine::TemplateRegistry& templates);
}  // namespace Installers
