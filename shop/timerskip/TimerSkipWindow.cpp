/*
 * Turns the time left on a timer into a set of visible buttons, and a press on one of them into a
 * signal. A loop recomputes the offer about once a second for the view, and the free and pay
 * handlers compute it again at the press instead of relying on what was last drawn. Completed
 * choices, a granted ad reward and the timer running out all end in CloseWindow, after which
 * closed_ turns further handler calls into no-ops. The installer part builds the window's objects
 * in code and binds a factory that gathers the presenter's services.
 */
#include "shop/timerskip/TimerSkipWindow.hpp"
#include "ui/widgets/RequestedSprites.hpp"

#include "app/scenes/SceneLookup.hpp"
#include "app/scenes/SceneType.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "shop/ads/AdsFacade.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/widgets/SpriteIcon.hpp"
#include "ui/widgets/ViewBuilding.hpp"

namespace UI::Windows::TimerSkip {

// A price of 0 gives just the free button, without the ad icon, even when an ad is ready. Any
// other price gives pay and stop, plus the free button with its icon if an ad is available: with a
// price of 5 and no ad, only pay and stop are visible.
TimerSkipOffer TimerSkipOffer::For(Core::TimeSpan timeLeft, const Models::Timers::TimerConfiguration& config, bool adAvailable) {
    TimerSkipOffer offer;
    offer.price = config.GetTimerSkipPrice(timeLeft);
    if (offer.price == 0) {
        offer.freeShown = true;
        return offer;
    }
    offer.freeShown = adAvailable;
    offer.adIconShown = adAvailable;
    offer.payShown = true;
    offer.stopShown = true;
    return offer;
}

void TimerSkipWindowView::Show(const TimerSkipOffer& offer) {
    if (_freeButton != nullptr) _freeButton->Object().SetActive(offer.freeShown);
    if (_adIcon != nullptr) _adIcon->SetActive(offer.adIconShown);
    if (_skipTimerButton != nullptr) _skipTimerButton->Object().SetActive(offer.payShown);
    if (_stopButton != nullptr) _stopButton->Object().SetActive(offer.stopShown);
    if (_skipTimerPriceText != nullptr) _skipTimerPriceText->SetText(std::to_string(offer.price));
}

// uiManager_ is initialised from services_, so services_ has to stay declared before it in the
// class.
TimerSkipWindowPresenter::TimerSkipWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                   TimerSkipServices services)
    : BaseWindowPresenter(view, std::move(model)), services_(std::move(services)), uiManager_(services_.uiManager) {
    services_.uiManager.reset();  // held weakly: the manager holds this presenter
}

TimerSkipWindowPresenter::~TimerSkipWindowPresenter() {
    // The handlers capture this, so they are unsubscribed before the members go away.
    Detach();
    scope_.Dispose();
}

// Negative once the end time has passed. Without a model or a clock it is zero, which the next
// tick takes for a finished timer and closes the window.
Core::TimeSpan TimerSkipWindowPresenter::TimeLeft() const {
    if (!Model() || !services_.time) return Core::TimeSpan::zero();
    return Model()->TimerEndTime - services_.time->CurrentTime();
}

TimerSkipOffer TimerSkipWindowPresenter::CurrentOffer() const {
    // Used for pricing when there is no configuration; being static, it is built once and shared
    // by all presenters.
    static const Models::Timers::TimerConfiguration defaults;
    const auto& config = services_.config ? *services_.config : defaults;
    const bool ad = services_.ads && services_.ads->IsPlacementAvailable(kPlacement);
    return TimerSkipOffer::For(TimeLeft(), config, ad);
}

engine::Task<void> TimerSkipWindowPresenter::OnInitialize() {
    TimerSkipWindowView* view = View();
    if (view == nullptr || !Model()) co_return;
    // Keeps each button beside its subscription id, so that Detach can undo it; null buttons are
    // passed over.
    auto click = [this](engine::ui::Button* button, std::function<void()> handler) {
        if (button != nullptr) clicks_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
    };
    click(view->_closeButton, [this] { CloseWindow(); });
    click(view->_tintBackgroundButton, [this] { CloseWindow(); });
    click(view->_skipTimerButton, [this] { OnPay(); });
    click(view->_freeButton, [this] { OnFree(); });
    click(view->_stopButton, [this] { OnStop(); });
    if (services_.ads) {
        rewardId_ = services_.ads->RewardedVideoAdReceivedReward.Subscribe(
            [this](const std::string& placement, const std::string&, int) { OnReward(placement); });
    }
    // Draws once now, because the loop waits a second before its first refresh.
    Refresh();
    scope_.Spawn(Ticks());
}

engine::Task<void> TimerSkipWindowPresenter::Ticks() {
    engine::CancellationToken token = scope_.Token();
    while (!closed_) {
        // The window may be closed during this wait; Refresh then returns at once and the loop
        // ends at its condition.
        co_await engine::Delay(1.0, token, true);
        if (TimeLeft() <= Core::TimeSpan::zero()) {
            // The work is done by itself: the window goes without a signal.
            CloseWindow();
            co_return;
        }
        Refresh();
    }
}

void TimerSkipWindowPresenter::Refresh() {
    TimerSkipWindowView* view = View();
    if (view == nullptr || closed_) return;
    // The end time can pass before a redraw, so a remainder of -0.4 seconds is shown as zero.
    const Core::TimeSpan left = TimeLeft() > Core::TimeSpan::zero() ? TimeLeft() : Core::TimeSpan::zero();
    if (view->_timerAmountText != nullptr) view->_timerAmountText->SetText(Core::Services::TimeFormatHelper::TimeFormat(left));
    const TimerSkipOffer offer = CurrentOffer();
    view->Show(offer);
    if (offer.freeShown && services_.offers) services_.offers->Show(kOfferName);
}

// One button serves two offers. At price 0 it signals at once and closes; otherwise it starts the
// ad and leaves the window open, since OnReward sends the signal when the reward arrives.
void TimerSkipWindowPresenter::OnFree() {
    if (closed_ || !Model()) return;
    // If the price fell to 0 since the last tick, the press gives the free skip although the ad
    // icon was still drawn.
    const TimerSkipOffer offer = CurrentOffer();
    if (offer.price == 0) {
        if (auto* bus = SignalBus()) bus->Fire(::Signals::TimerSkip::TimerSkipSignal{Model()->DesignId, Model()->RuntimeId, 0, 0.0f});
        CloseWindow();
        return;
    }
    // With a price above 0, adIconShown is true exactly when an ad is available, so it doubles as
    // the readiness check.
    if (!offer.adIconShown || !services_.ads) {
        engine::log::Error("Trying to skip time with ad, but ad is not ready!");
        return;
    }
    if (services_.offers) services_.offers->Accept(kOfferName);
    services_.ads->ShowRewarded(kPlacement);
}

// Finishes what OnFree started. The signal carries a price of 0 and the seconds to take off, where
// free and paid skips send 0.0f. Rewards for other placements are ignored, and without a
// configuration the amount is 180 seconds.
void TimerSkipWindowPresenter::OnReward(const std::string& placement) {
    if (closed_ || placement != kPlacement || !Model()) return;
    const int seconds = services_.config ? services_.config->SkipWithAdTime : 180;
    if (auto* bus = SignalBus()) {
        bus->Fire(::Signals::TimerSkip::TimerSkipSignal{Model()->DesignId, Model()->RuntimeId, 0, static_cast<float>(seconds)});
    }
    CloseWindow();
}

void TimerSkipWindowPresenter::OnPay() {
    if (closed_ || !Model()) return;
    const int price = CurrentOffer().price;
    auto* bus = SignalBus();
    if (services_.wallet && services_.wallet->IsEnoughCurrency(Models::CurrencyType::Hard, price)) {
        // The currency is taken before the signal goes out, and the signal repeats the price paid.
        services_.wallet->UseCurrency(Models::CurrencyType::Hard, price);
        if (bus) bus->Fire(::Signals::TimerSkip::TimerSkipSignal{Model()->DesignId, Model()->RuntimeId, price, 0.0f});
    } else if (bus) {
        // Also reached when there is no wallet service; the window closes in this case too.
        bus->Fire(::Signals::UI::NotEnoughCurrencySignal{Model()->DesignId, price, Models::CurrencyType::Hard});
    }
    CloseWindow();
}

void TimerSkipWindowPresenter::OnStop() {
    if (closed_ || !Model()) return;
    if (auto* bus = SignalBus()) bus->Fire(::Signals::TimerSkip::TimerStopSignal{Model()->RuntimeId});
    CloseWindow();
}

// Runs from both CloseWindow and the destructor. Clearing the list and zeroing rewardId_ leaves
// the second call nothing to do.
void TimerSkipWindowPresenter::Detach() {
    for (auto& [button, id] : clicks_) {
        if (engine::ViewObject::IsAlive(&button->Object())) button->onClick.Unsubscribe(id);
    }
    clicks_.clear();
    if (services_.ads && rewardId_ != 0) services_.ads->RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
    rewardId_ = 0;
}

void TimerSkipWindowPresenter::CloseWindow() {
    if (closed_) return;
    // Set before the rest, so that a call coming back in during the close finds the presenter
    // already closed.
    closed_ = true;
    Detach();
    // Taken before the close: the manager keeps a closed presenter only until the next frame.
    std::shared_ptr<Ads::OfferTracker::IOfferTracker> offers = services_.offers;
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<TimerSkipWindowPresenter>();
        (void)closing;
    }
    // Reported only when the ad offer was shown and not taken.
    if (offers) offers->Skip(kOfferName);
}

}  // namespace UI::Windows::TimerSkip

namespace Installers {

namespace {

using engine::ViewObject;
using namespace UI::Widget::Build;
namespace TS = UI::Windows::TimerSkip;

constexpr const char* kTimerSkipTemplate = "Prefabs/Windows/TimerSkipWindow/TimerSkipWindow";

// Stores the created objects in the view component; click handlers are attached later, in
// OnInitialize. The rows have fixed heights of 110, 10, -100 and -210, so a hidden button leaves a
// gap and the others stay put.
void BuildTimerSkipWindow(ViewObject& root) {
    const WindowFrame frame = BuildWindowFrame(root, {460.0f, 520.0f}, "TXT_TIMER_SKIP_TITLE", "CloseButton",
                                               {.dim = {0.0f, 0.0f, 0.0f, 0.6f},
                                                .panelColor = {0.95f, 0.92f, 0.85f, 1.0f},
                                                .panelName = "Content",
                                                .titleFromTop = 60.0f,
                                                .titleSize = {360.0f, 60.0f}});
    auto& view = root.AddComponent<TS::TimerSkipWindowView>();
    view._tintBackgroundButton = frame.background;
    ViewObject& content = *frame.panel;
    view._content = &content;
    view._closeButton = frame.close;
    view._timerAmountText = &Label(content, "TimerAmount", {0.0f, 110.0f}, {360.0f, 60.0f}, "", false, 44.0f);
    view._skipTimerButton = &ButtonChild(content, "SkipTimerButton", {0.0f, 10.0f}, {300.0f, 80.0f});
    view._skipTimerPriceText = &Label(view._skipTimerButton->Object(), "Price", {}, {300.0f, 80.0f}, "0", false, 36.0f);
    view._freeButton = &ButtonChild(content, "FreeButton", {0.0f, -100.0f}, {300.0f, 80.0f}, "TXT_TIMER_SKIP_FREE");
    // A separate object inside the free button, so Show can hide the icon alone when the skip
    // costs nothing.
    view._adIcon = &Child(view._freeButton->Object(), "AdIcon", {-120.0f, 0.0f}, {50.0f, 50.0f});
    Panel(*view._adIcon, engine::Color{0.95f, 0.75f, 0.1f, 1.0f});
    view._adIcon->AddComponent<UI::Widget::SpriteIcon>()._sprite = ::UI::Sprites::kVideo;  // an ad pays the skip
    view._stopButton = &ButtonChild(content, "StopButton", {0.0f, -210.0f}, {300.0f, 70.0f}, "TXT_TIMER_SKIP_STOP");
}

}  // namespace

void InstallTimerSkipWindow(engine::di::Container& container, engine::TemplateRegistry& templates) {
    using Core::Ui::Models::ModelPtr;
    using Core::Ui::Views::IView;
    // A template already registered under this name is kept.
    if (!templates.Contains(kTimerSkipTemplate)) templates.Register(kTimerSkipTemplate, BuildTimerSkipWindow);
    // The services are resolved each time the factory runs, not at install time. Those that are
    // not found stay null, and the presenter checks for that before using them.
    Core::Ui::Factories::BindPresenter<TS::TimerSkipWindowPresenter>(
        container, [](engine::di::Container& c, IView* view, ModelPtr model) {
            TS::TimerSkipServices services;
            services.time = c.TryResolve<Core::Services::ITimeProvider>();
            services.wallet = Core::Scenes::ResolveHereOrInScene<Services::Wallet::IWalletService>(c, Core::Scenes::SceneType::Map);
            if (auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>())
                services.config = configs->GetConfiguration<Models::Timers::TimerConfiguration>();
            services.uiManager = c.TryResolve<Core::Ui::Manager::IUiManager>();
            services.ads = Core::Scenes::ResolveHereOrInScene<Ads::IAdsFacade>(c, Core::Scenes::SceneType::Map);
            services.offers = Core::Scenes::ResolveHereOrInScene<Ads::OfferTracker::IOfferTracker>(c, Core::Scenes::SceneType::Map);
            return std::make_shared<TS::TimerSkipWindowPresenter>(view, std::move(model), std::move(services));
        });
}

}  // namespace Installers
