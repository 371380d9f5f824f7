/*
 * Drives the timer skip window from button click to bus signal, with fakes for the clock, wallet,
 * ads and analytics. Each test builds a Window, which wires the container, instantiates the
 * window's template and spawns the presenter, then clicks the view's buttons or lets time pass.
 * What the presenter announces lands as text in `signals` and what it reports in
 * `analytics.events`, so comparing whole lists also catches an entry too many. Time moves through
 * Pass, which advances the game clock and the scheduler together.
 */
#include "shop/timerskip/TimerSkipWindow.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "shop/ads/AdsFacade.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace UI::Windows::TimerSkip;

// Stands still until Pass moves it, so the end time that the Window constructor derives from `now`
// is exact.
struct Clock final : Core::Services::ITimeProvider {
    Core::DateTime now = *Core::DateTime::FromParts(2026, 1, 1);
    Core::DateTime CurrentTime() const override { return now; }
};

struct Wallet final : Services::Wallet::IWalletService {
    int hard = 0;
    int GetCurrencyCount(Models::CurrencyType) const override { return hard; }
    void AddCurrency(Models::CurrencyType, int count) override { hard += count; }
    void UseCurrency(Models::CurrencyType, int count) override {
        // A charge above the balance is ignored instead of taking it negative: with 1 in hand, a
        // charge of 2 leaves 1.
        if (count <= hard) hard -= count;
    }
    bool IsEnoughCurrency(Models::CurrencyType, int count) const override { return count <= hard; }
};

// Showing an ad just records its placement; no reward follows by itself. The test raises
// RewardedVideoAdReceivedReward when it wants one, which lets it look at the window while the ad
// is still playing.
struct Facade final : Ads::IAdsFacade {
    bool available = true;
    std::vector<std::string> shown;
    bool IsPlacementAvailable(const std::string&) override { return available; }
    void ShowRewarded(const std::string& placement) override { shown.push_back(placement); }
};

struct Analytics final : Torvane::Analytics::Core::IAnalyticsService {
    void Initialize() override {}
    using IAnalytics::Track;
    // Declaring this override hides the base class's other Track overloads, hence the using line
    // above. The name is kept and the parameters are dropped.
    void Track(const std::string& name, Torvane::Analytics::Core::Parameters) override { events.push_back(name); }
    const char* Name() const override { return "Analytics"; }
    std::vector<std::string> events;
};

// Member order matters: the scheduler precedes `current`, analytics precedes the tracker built
// from it, and the connections come last so that they are destroyed before the `signals` list
// their callbacks write to. Those callbacks capture `this`, so a Window has to stay where it was
// built.
struct Window {
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current{scheduler};
    engine::ViewTree tree;
    engine::TemplateRegistry templates;
    engine::di::Container container;
    std::shared_ptr<engine::SignalBus> bus = std::make_shared<engine::SignalBus>();
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::shared_ptr<Wallet> wallet = std::make_shared<Wallet>();
    std::shared_ptr<Facade> facade = std::make_shared<Facade>();
    Analytics analytics;
    std::shared_ptr<Ads::OfferTracker::OfferTracker> offers = std::make_shared<Ads::OfferTracker::OfferTracker>(analytics);
    std::shared_ptr<TimerSkipWindowPresenter> presenter;
    TimerSkipWindowView* view = nullptr;
    engine::TaskScope scope;
    engine::FrameTime frame;
    std::vector<std::string> signals;
    engine::ScopedConnection skip, stop, poor;

    Window(int secondsLeft, bool adAvailable) {
        // Set before the presenter starts, because the first offer it shows already depends on ad
        // availability.
        facade->available = adAvailable;
        Installers::DeclareSignals(*bus);
        Installers::InstallTimerSkipWindow(container, templates);
        // The bus is bound before Build, and the presenter takes its members from the built
        // container before its coroutine is spawned.
        container.Bind<engine::SignalBus>().FromInstance(bus);
        container.Build();
        skip = bus->Connect<Signals::TimerSkip::TimerSkipSignal>([this](const Signals::TimerSkip::TimerSkipSignal& s) {
            signals.push_back("skip " + s.RuntimeId + " price " + std::to_string(s.Price) + " seconds " +
                              std::to_string(static_cast<int>(s.Seconds)));
        });
        stop = bus->Connect<Signals::TimerSkip::TimerStopSignal>(
            [this](const Signals::TimerSkip::TimerStopSignal& s) { signals.push_back("stop " + s.RuntimeId); });
        poor = bus->Connect<Signals::UI::NotEnoughCurrencySignal>([this](const Signals::UI::NotEnoughCurrencySignal& s) {
            signals.push_back("not enough " + s.ItemId + " " + std::to_string(s.ItemPrice));
        });
        engine::ViewObject* object = templates.Find("Prefabs/Windows/TimerSkipWindow/TimerSkipWindow")->Instantiate(tree);
        object->SetActive(true);  // as opened
        view = object->GetComponent<TimerSkipWindowView>();
        TimerSkipServices services{clock, wallet, std::make_shared<Models::Timers::TimerConfiguration>(), nullptr, facade, offers};
        // "mine_1" comes back as the ItemId of the shortage signal and "r1" as the RuntimeId of
        // skip and stop. The model is given an end time, not a duration, so moving the clock is
        // enough to shrink the time left.
        presenter = std::make_shared<TimerSkipWindowPresenter>(
            view, std::make_shared<TimerSkipWindowModel>("mine_1", "r1", clock->now + std::chrono::seconds(secondsLeft)),
            std::move(services));
        presenter->InjectMembers(container);
        scope.Spawn(presenter->Initialize());
    }
    // Frames of 0.1 s; the game clock moves with them.
    void Pass(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a product that lands just under a whole
        // number does not lose a frame: 3.0 s gives 30.5, cut to 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) {
            frame.time += 0.1;
            frame.unscaledTime += 0.1;
            frame.deltaTime = frame.unscaledDeltaTime = 0.1f;
            ++frame.frameCount;
            // The clock moves before the frame runs, so whatever the scheduler resumes sees the
            // new time. Whole milliseconds keep 30 frames at exactly 3 s.
            clock->now = clock->now + std::chrono::milliseconds(100);
            scheduler.RunFrame(frame);
        }
    }
    bool Shown(engine::ui::Button* button) const { return button->Object().ActiveSelf(); }
};

TEST(TimerSkipWindowTest, AnAdShortensTheTimerOnlyForItsOwnPlacementAndIsReportedAsAccepted) {
    Window w(70, true);
    EXPECT_TRUE(w.Shown(w.view->_freeButton));
    EXPECT_TRUE(w.view->_adIcon->ActiveSelf());
    EXPECT_TRUE(w.Shown(w.view->_skipTimerButton));
    EXPECT_EQ(w.view->_skipTimerPriceText->GetText(), "2");
    // 69 s are left afterwards, still above the free time, so the offer stays the same and ten
    // more frames must not repeat the show event.
    w.Pass(1.0);  // a tick reports nothing new
    EXPECT_EQ(w.analytics.events, (std::vector<std::string>{"offer_show_popup"}));

    w.view->_freeButton->Click();
    EXPECT_EQ(w.facade->shown, (std::vector<std::string>{"timeSkip"}));
    EXPECT_FALSE(w.presenter->Closed()) << "open while the ad plays";
    // A reward for another placement must neither skip the timer nor close the window; the next
    // one, for the placement shown above, does both.
    w.facade->RewardedVideoAdReceivedReward.Raise("fireflies", "hard", 10);
    EXPECT_TRUE(w.signals.empty());
    w.facade->RewardedVideoAdReceivedReward.Raise("timeSkip", "hard", 10);
    // A skip by ad carries seconds and price 0; a paid one, in the next test, carries its price
    // and 0 seconds.
    EXPECT_EQ(w.signals, (std::vector<std::string>{"skip r1 price 0 seconds 180"}));
    EXPECT_TRUE(w.presenter->Closed());
    EXPECT_EQ(w.analytics.events, (std::vector<std::string>{"offer_show_popup", "offer_accept_popup"}));
}

TEST(TimerSkipWindowTest, PayingTakesThePriceOrAnnouncesTheShortage) {
    // 120 s cost 2, so the balances are exactly enough and one short. The window closes either
    // way.
    for (const int balance : {2, 1}) {
        Window w(120, false);
        w.wallet->hard = balance;
        EXPECT_FALSE(w.Shown(w.view->_freeButton)) << "no ad: no free offer";
        w.view->_skipTimerButton->Click();
        if (balance == 2) {
            EXPECT_EQ(w.wallet->hard, 0);
            EXPECT_EQ(w.signals, (std::vector<std::string>{"skip r1 price 2 seconds 0"}));
        } else {
            EXPECT_EQ(w.wallet->hard, 1);
            EXPECT_EQ(w.signals, (std::vector<std::string>{"not enough mine_1 2"}));
        }
        EXPECT_TRUE(w.presenter->Closed());
        EXPECT_TRUE(w.analytics.events.empty()) << "the ad offer was never shown";
    }
}

TEST(TimerSkipWindowTest, TheOfferTurnsFreeBelowTheFreeTimeAndTheWindowGoesWhenTheTimerEnds) {
    // 62 s is above the free time and there is no ad, so nothing is free yet. Three seconds later
    // 59 s are left and the offer turns free without the ad icon; another 60 s take the clock past
    // the end.
    Window w(62, false);
    w.presenter->OnFree();  // the ad is not offered: logged, nothing happens
    EXPECT_FALSE(w.presenter->Closed());
    w.Pass(3.0);
    EXPECT_TRUE(w.Shown(w.view->_freeButton));
    EXPECT_FALSE(w.view->_adIcon->ActiveSelf());
    EXPECT_FALSE(w.Shown(w.view->_skipTimerButton));
    EXPECT_FALSE(w.Shown(w.view->_stopButton));
    w.Pass(60.0);
    EXPECT_TRUE(w.presenter->Closed());
    EXPECT_TRUE(w.signals.empty()) << "the timer ran out by itself";

    Window stopped(300, false);
    stopped.view->_stopButton->Click();
    // The second click must not announce the stop again: one signal is expected for two clicks.
    stopped.view->_stopButton->Click();
    EXPECT_EQ(stopped.signals, (std::vector<std::string>{"stop r1"}));
}

}  // namespace
