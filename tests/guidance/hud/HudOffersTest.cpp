/*
 * Exercises the HUD's offer buttons with a real offers model, timer service, signal bus and frame
 * loop, while the time source and the offers service are fakes. Tests change the model; the panel
 * follows it through a data provider that it gets from a callback, and has its buttons made by a
 * factory. When a countdown ends, the call goes to the fake service, which changes the model, and
 * that change removes the button. Game time advances only through OffersHud::Pass(), so countdowns
 * and end-of-frame removals happen at known points. The fixture hands over the services, and each
 * test then calls Initialize() on the panel once its starting offers are set.
 */
#include "guidance/hud/HudOffers.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimerFactory.hpp"
#include "app/time/TimerService.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "ui/widgets/UiTimerPresenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace Guidance::Hud;
using namespace std::chrono_literals;

// Stands still until `now` is assigned, so remaining times come out exact whatever the speed of
// the machine.
class MovableTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return now; }
    Core::DateTime now = Core::DateTime::FromUnixMilliseconds(1'700'000'000'000);
};

// Expires an offer as the game's service does: the model moves it to the expired ones.
class FakeOffers final : public Services::Offers::ISpecialOffersService {
public:
    // Keeps references only; the model and the time source have to outlive it.
    explicit FakeOffers(Models::OffersDataModel& model, MovableTime& time) : model_(model), time_(time) {}
    bool AcceptOffer(const std::string&) override { return false; }
    void DenyOffer(const std::string&) override {}
    // The id is recorded apart from the model change, so a test can check both that the expiry was
    // requested and that the offer left the active ones.
    void ExpireOffer(const std::string& offerId) override {
        expired.push_back(offerId);
        model_.AddExpiredOffer(offerId, time_.now);
    }
    bool IsOfferWindowOpened(const std::string& offerId) const override {
        return std::count(opened.begin(), opened.end(), offerId) > 0;
    }
    // Ids are only ever added, so a window reported open stays open for the rest of the test.
    void OfferWindowOpened(const std::string& offerId, bool) override { opened.push_back(offerId); }
    std::vector<std::string> opened;
    std::vector<std::string> expired;

private:
    Models::OffersDataModel& model_;
    MovableTime& time_;
};

// A HUD with nothing but the offers panel, wired and ready, but not initialized: that is left to
// the test, which first prepares the model or takes the provider away.
struct OffersHud {
    OffersHud() : loop(clock), current(scheduler) {
        Installers::DeclareSignals(bus);
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
        container.Bind<Core::Services::ITimeProvider>().FromInstance(time);
        container.Bind<Timers::TimerFactory>().FromInstance(std::make_shared<Timers::TimerFactory>(timers));
        {
            // The inner block closes the build scope before the services are handed over. The
            // panel can take them this late because it starts following offers in Initialize().
            engine::ViewBuildScope scope;
            engine::ViewObject& root = views.CreateRoot("GameHud");
            panel = BuildHudOffersPanel(root).GetComponent<OffersHudPanel>();
        }
        auto factory = std::make_shared<OfferHudViewFactory>(&container, &bus, [this] { return &offers; });
        // The lambda reads `loaded` at each call, so a test can make the provider appear or vanish
        // by assigning that field.
        panel->SetServices([this] { return loaded; }, factory);
        timers->Tick();  // the timers' clock starts now
    }
    // Seconds of game time: the clock, the timers and the frame loop move together.
    void Pass(int seconds) {
        // The order within a second matters: the time moves first so the tick sees it, and the
        // frames come last so that buttons replaced during the tick are flushed in the same
        // second. Four frames of 0.25 s add up to the one second given to the time source.
        for (int i = 0; i < seconds; ++i) {
            time->now = time->now + 1s;
            timers->Tick();
            for (int frame = 0; frame < 4; ++frame) {  // short frames: the loop caps a long one
                clock.Advance(0.25);
                loop.Step();
            }
        }
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        for (const OfferHudView* view : panel->Buttons())
            if (view->IsShown()) ids.push_back(view->OfferId());
        return ids;
    }

    // Members are built in declaration order, and several take earlier ones: the loop takes the
    // clock, `current` the scheduler, the timers the time source, and the offers service and the
    // provider take the model. Keep that order when adding fields.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::SignalBus bus;
    std::shared_ptr<MovableTime> time = std::make_shared<MovableTime>();
    std::shared_ptr<Timers::TimerService> timers = std::make_shared<Timers::TimerService>(time);
    engine::di::Container container;
    Models::OffersDataModel model;
    FakeOffers offers{model, *time};
    std::shared_ptr<Services::Offers::ISpecialOffersDataProvider> provider =
        std::make_shared<Services::Offers::SpecialOffersDataProvider>(model);
    // A second owner of the same provider. Both pointers have to be dropped before the provider is
    // really destroyed.
    std::shared_ptr<Services::Offers::ISpecialOffersDataProvider> loaded = provider;
    // Declared after the bus, the model and the services, so the views go first and can still
    // disconnect from them.
    engine::ViewTree views{"Ui"};
    OffersHudPanel* panel = nullptr;
};

TEST(OffersHudPanelTest, OneButtonPerActiveOfferTheLastAddedFirstRebuiltOnEveryChange) {
    OffersHud hud;
    hud.model.AddActiveOffer("A", hud.time->now + 60s);
    hud.model.AddActiveOffer("B", hud.time->now + 120s);
    hud.panel->Initialize();
    EXPECT_EQ(hud.Shown(), (std::vector<std::string>{"B", "A"}));
    const auto dump = DumpHudOffers(hud.panel->Object(), hud.time->now);
    ASSERT_EQ(dump.size(), 2u) << dump.dump();
    EXPECT_EQ(dump[0]["offerId"], "B");
    // The offer ends 120 s after `now` and no time has passed, so the dump gives the full span; it
    // lists the buttons in the order shown.
    EXPECT_EQ(dump[0]["remainingSeconds"], 120);
    EXPECT_EQ(dump[1]["remainingSeconds"], 60);
    EXPECT_EQ(hud.panel->Find("A")->_timerPresenter->_timerText->GetText(), "01:00");

    // Two changes in a row, each rebuilding the buttons, before any frame runs. Starting from B,
    // A, adding C and accepting B leaves C, A.
    hud.model.AddActiveOffer("C", hud.time->now + 30s);
    hud.model.AddAcceptedOffer("B");
    hud.Pass(1);  // the replaced buttons go at the end of the frame
    EXPECT_EQ(hud.Shown(), (std::vector<std::string>{"C", "A"}));
    // Counts the real children, which the list of shown ids can't do: leftovers of the rebuilds
    // would raise it above two.
    EXPECT_EQ(hud.panel->Object().ChildCount(), 2u);
}

TEST(OffersHudPanelTest, APressAsksForTheSpecialOfferWindowOfItsOffer) {
    OffersHud hud;
    hud.model.AddActiveOffer("welcome", hud.time->now + 60s);
    hud.panel->Initialize();
    std::vector<Signals::UI::ShowWindowSignal> asked;
    // The signals are copied, which keeps the window model they carry available for the checks
    // after the click.
    auto connection = hud.bus.Connect<Signals::UI::ShowWindowSignal>([&](const Signals::UI::ShowWindowSignal& s) { asked.push_back(s); });
    hud.panel->Find("welcome")->_offerButton->Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].WindowType, std::type_index(typeid(UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter)));
    EXPECT_EQ(asked[0].LayerType, Core::Ui::Manager::LayerType::Window);
    // The signal holds the model through a base type; the cast gives null if the press attached
    // another kind of model.
    auto* model = dynamic_cast<UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowModel*>(asked[0].WindowModel.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->OfferId, "welcome");
}

// The end of the countdown expires the offer and drops its button, unless the offer's window is
// open: then both stay until that window closes.
TEST(OffersHudPanelTest, TheEndOfTheCountdownExpiresTheOfferUnlessItsWindowIsOpen) {
    for (bool windowOpen : {false, true}) {
        SCOPED_TRACE(windowOpen ? "window open" : "no window");
        OffersHud hud;
        // A ends at 5 s. After Pass(4) one second is left and nothing may have expired; after
        // Pass(2) more, 6 s have gone. B, with 500 s, shows that the other button is left alone.
        hud.model.AddActiveOffer("A", hud.time->now + 5s);
        hud.model.AddActiveOffer("B", hud.time->now + 500s);
        hud.panel->Initialize();
        if (windowOpen) hud.offers.OfferWindowOpened("A", true);
        hud.Pass(4);
        EXPECT_TRUE(hud.offers.expired.empty());
        hud.Pass(2);
        EXPECT_EQ(hud.offers.expired, windowOpen ? std::vector<std::string>{} : std::vector<std::string>{"A"});
        EXPECT_EQ(hud.Shown(), windowOpen ? (std::vector<std::string>{"B", "A"}) : (std::vector<std::string>{"B"}));
        EXPECT_EQ(hud.model.ActiveOffers().count("A"), windowOpen ? 1u : 0u);
    }
}

// The offers live with the map scene: a HUD made before it shows their buttons once it loads,
// and lets go of them when it goes.
TEST(OffersHudPanelTest, FollowsTheOffersOfTheSceneThatLoadsAfterTheHud) {
    OffersHud hud;
    // The model already holds an offer, but the panel reaches it only through the provider, so
    // with none loaded it has nothing to show.
    hud.loaded = nullptr;
    hud.model.AddActiveOffer("A", hud.time->now + 600s);
    hud.panel->Initialize();
    EXPECT_TRUE(hud.Shown().empty());
    // Nothing announces this change. The panel has to notice it by asking the getter again while
    // time passes, hence the two seconds.
    hud.loaded = hud.provider;
    hud.Pass(2);
    EXPECT_EQ(hud.Shown(), std::vector<std::string>{"A"});
    hud.loaded = nullptr;
    // Together with the reset of `loaded` this releases the last owner held by the fixture, so the
    // panel must not keep relying on the provider it had.
    hud.provider.reset();  // the scene is gone, and its provider with it
    hud.Pass(2);
    EXPECT_TRUE(hud.Shown().empty());
    hud.model.AddActiveOffer("B", hud.time->now + 600s);  // nobody follows the old model now
    hud.Pass(1);
    EXPECT_TRUE(hud.Shown().empty());
}

}  // namespace
