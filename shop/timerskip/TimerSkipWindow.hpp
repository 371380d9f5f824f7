#pragma once
// The timer-skip window: offered when the player taps an item's running timer with more than the
// free time left. Depending on the time left it offers finishing at once for hard currency,
// shortening the timer by SkipWithAdTime seconds for a rewarded ad ("timeSkip"), finishing for
// free, or stopping the timer. It only decides and announces (TimerSkipSignal, TimerStopSignal,
// NotEnoughCurrencySignal); the item's own logic applies the skip. The offer is refreshed every
// second; the timer running out closes the window without a signal. The ad offer is reported to
// the offer tracker as "time_skip".

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "items/components/TimerSkipService.hpp"
#include "ui/presenters/IModel.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class TemplateRegistry;
class ViewObject;
namespace di {
class Container;
}
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine
namespace Core::Services {
class ITimeProvider;
}
namespace Models::Timers {
class TimerConfiguration;
}
namespace Services::Wallet {
class IWalletService;
}
namespace Ads {
class IAdsFacade;
namespace OfferTracker {
class IOfferTracker;
}
}  // namespace Ads

namespace UI::Windows::TimerSkip {

// The item's work the window is about (what a tap on a working item opens it with).
using TimerSkipWindowModel = Game::Items::TimerSkipWindowModel;

// What the window offers with this much time left.
struct TimerSkipOffer {
    int price = 0;
    bool freeShown = false;
    bool adIconShown = false;
    bool payShown = false;
    bool stopShown = false;
    static TimerSkipOffer For(Core::TimeSpan timeLeft, const Models::Timers::TimerConfiguration& config, bool adAvailable);
};

class TimerSkipWindowView : public ::Core::Ui::Views::BaseView {
public:
    engine::ViewObject* _content = nullptr;
    engine::ui::Button* _closeButton = nullptr;
    engine::ui::Button* _tintBackgroundButton = nullptr;
    engine::ui::Button* _skipTimerButton = nullptr;
    engine::ui::Button* _stopButton = nullptr;
    engine::ui::Button* _freeButton = nullptr;
    engine::ui::Text* _timerAmountText = nullptr;
    engine::ui::Text* _skipTimerPriceText = nullptr;
    engine::ViewObject* _adIcon = nullptr;
    void Show(const TimerSkipOffer& offer);
};

// The services the window needs; the ads ones live with the map scene and may be missing.
struct TimerSkipServices {
    std::shared_ptr<const Core::Services::ITimeProvider> time;
    std::shared_ptr<Services::Wallet::IWalletService> wallet;
    std::shared_ptr<const Models::Timers::TimerConfiguration> config;
    std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager;
    std::shared_ptr<Ads::IAdsFacade> ads;
    std::shared_ptr<Ads::OfferTracker::IOfferTracker> offers;
};

class TimerSkipWindowPresenter final : public BaseWindowPresenter<TimerSkipWindowView, TimerSkipWindowModel> {
public:
    static constexpr const char* kPlacement = "timeSkip";
    static constexpr const char* kOfferName = "time_skip";

    TimerSkipWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model, TimerSkipServices services);
    ~TimerSkipWindowPresenter() override;

    Core::TimeSpan TimeLeft() const;
    TimerSkipOffer CurrentOffer() const;
    // The buttons' handlers (also for tests).
    void OnFree();
    void OnPay();
    void OnStop();
    void Refresh();
    bool Closed() const { return closed_; }

protected:
    engine::Task<void> OnInitialize() override;

private:
    engine::Task<void> Ticks();
    void OnReward(const std::string& placement);
    void CloseWindow();
    void Detach();

    TimerSkipServices services_;
    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    engine::TaskScope scope_{"TimerSkipWindowPresenter"};
    std::vector<std::pair<engine::ui::Button*, std::uint64_t>> clicks_;
    std::uint64_t rewardId_ = 0;
    bool closed_ = false;
};

}  // namespace UI::Windows::TimerSkip

namespace Installers {
void InstallTimerSkipWindow(engine::di::Container& uiSceneContainer, engine::TemplateRegistry& templates);
}
