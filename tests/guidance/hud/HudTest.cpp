/*
 * Builds the real HUD template and checks its counters, progression bar, tutorial-driven
 * visibility and presenter. The wallet and progression fakes raise a change event; the parts set
 * up with them take the new value at once and let a tween bring the label or bar up to it.
 * Visibility is driven by tutorial signals on the bus together with the tutorial model. The
 * presenter is reached partly through a proxy that other code can hold without owning it. A part
 * has to be built with BuildHud() and given its services before anything is raised, and animations
 * and waits advance only while Frames() steps the loop.
 */
#include "guidance/hud/HudCounters.hpp"
#include "guidance/hud/HudPresenter.hpp"
#include "guidance/hud/HudView.hpp"

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Guidance::Hud;
using Models::CurrencyType;

class FakeWallet final : public Services::Wallet::IWalletService {
public:
    // A currency never added reads as zero, and the lookup doesn't insert an entry.
    int GetCurrencyCount(CurrencyType type) const override {
        auto it = balances.find(type);
        return it == balances.end() ? 0 : it->second;
    }
    // The balance is stored before the event is raised, because listeners read it back during the
    // event.
    void AddCurrency(CurrencyType type, int count) override {
        balances[type] += count;
        WalletDataChanged.Raise();
    }
    // Spending goes through the same path with a negative count, so it raises the change event
    // too.
    void UseCurrency(CurrencyType type, int count) override { AddCurrency(type, -count); }
    bool IsEnoughCurrency(CurrencyType type, int count) const override { return GetCurrencyCount(type) >= count; }
    // Writing here directly raises no event; tests use that to set a starting balance before the
    // counter is set up.
    std::map<CurrencyType, int> balances;
};

// The level doesn't advance by itself when experience grows. A test sets the level fields by hand
// and raises the event once they all agree.
class FakeProgression final : public Services::Progression::IUserProgressionService {
public:
    void IncreaseExperience(int experience) override {
        experience_ += experience;
        UserProgressionDataChanged.Raise();
    }
    int GetCurrentExperience() const override { return experience_; }
    int GetLevelUpExperience() const override { return levelUp; }
    int Level() const override { return level; }
    int GetCurrentLevelExperience() const override { return levelStart; }
    int experience_ = 0;
    // Experience at which the level ends, on the same scale as `levelStart`: with 0 and 100, an
    // experience of 30 fills 0.3 of the bar.
    int levelUp = 100;
    int levelStart = 0;
    int level = 1;
};

// Stepping one frame runs tweens, then coroutines, then the removal of destroyed views. The
// callbacks capture `this`, so the scene must not be moved.
struct HudScene {
    HudScene() : loop(clock), current(scheduler) {
        Installers::DeclareSignals(bus);
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& t) { tweens.Update(t); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
    }
    // At the default step 20 frames make a second, so an animation of half a second needs more
    // than 10 frames to be surely over.
    void Frames(int count, double delta = 0.05) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(delta);
            loop.Step();
        }
    }
    // The HUD template, built as the view factory builds it (hooks after the build).
    HudView& BuildHud() {
        engine::ViewObject* root = nullptr;
        {
            // The scope ends before the component is fetched and the root activated, so the view
            // is complete by then.
            engine::ViewBuildScope scope;
            root = &views.CreateRoot("HudView");
            BuildHudView(*root);
        }
        HudView* view = root->GetComponent<HudView>();
        root->SetActive(true);
        // The view belongs to the tree; the reference is good only as long as the scene is.
        return *view;
    }
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::TweenManager tweens;
    engine::SignalBus bus;
    // Last in the list, so the views are destroyed while the bus, the tweens and the scheduler
    // they use still exist.
    engine::ViewTree views{"Ui"};
};

// A balance change counts the label up over half a second on a visible counter; a hidden counter
// keeps its label until icons land on it.
TEST(HudCountersTest, CurrencyCounterCountsUpOnlyWhileVisible) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        // Declared before the scene so that it outlives the counter listening to it.
        FakeWallet wallet;
        HudScene scene;
        // Set before Setup(), so the label starts at 120 directly, with no count-up from zero.
        wallet.balances[CurrencyType::Soft] = 120;
        HudView& view = scene.BuildHud();
        CurrencyCounter& counter = *view._softCurrencyCounter;
        counter.SetBaseServices(&scene.bus, &scene.tweens);
        counter.Setup(&wallet);
        EXPECT_EQ(counter._counterLabel->GetText(), "120");
        counter.Object().SetActive(visible);
        wallet.AddCurrency(CurrencyType::Soft, 30);
        // The balance known to the counter changes at once in both cases; only the label waits for
        // an animation.
        EXPECT_EQ(counter.CurrentResourceBalance, 150);
        scene.Frames(5);  // 0.25 s: half way
        if (visible) {
            // Strictly between the two values, which rules out both a jump to the end and a tween
            // that never started.
            EXPECT_GT(counter.CounterValue(), 120);
            EXPECT_LT(counter.CounterValue(), 150);
        }
        // 0.75 s since the change, past the end of the half-second animation. The hidden counter
        // still reads 120 although its balance is already 150.
        scene.Frames(10);
        EXPECT_EQ(counter._counterLabel->GetText(), visible ? "150" : "120");
        EXPECT_EQ(counter.UpdateAnimationsPlayed(), visible ? 1 : 0);
        // An arriving icon animates it whatever its state.
        counter.PlayCounterUpdateAnimation(true);
        // 0.6 s, enough for the animation to finish. The hidden counter now catches up from 120 to
        // 150.
        scene.Frames(12);
        EXPECT_EQ(counter._counterLabel->GetText(), "150");
        counter.Dispose();
        counter.Dispose();  // twice is harmless
        // The wallet moves to 155, but the disposed counter has stopped listening and keeps 150.
        wallet.AddCurrency(CurrencyType::Soft, 5);
        EXPECT_EQ(counter.CurrentResourceBalance, 150);
    }
}

TEST(HudCountersTest, EnergyCounterColoursAndRestoreTimer) {
    struct Case {
        int energy;
        bool red, green, restoring;
    };
    // The maximum is 100. Empty is red, above the maximum is green, and anything between keeps the
    // plain colour, 100 included. The restore timer shows only below the maximum, so it is hidden
    // at both 100 and 130.
    for (const Case& c : {Case{0, true, false, true}, Case{50, false, false, true}, Case{100, false, false, false},
                          Case{130, false, true, false}}) {
        SCOPED_TRACE(c.energy);
        const auto now = Core::DateTime::FromUnixMilliseconds(1'700'000'000'000);
        // The next restore is 58 s away, yet the label reads "59s". Since FormatRestoreTime()
        // turns 59 into "59s", the extra second is added by the counter before it formats.
        Models::EnergyDataModel model(c.energy, now + std::chrono::seconds(58));
        HudScene scene;
        HudView& view = scene.BuildHud();
        EnergyCounter& counter = *view._energyCounter;
        // The time comes from a callback that returns a fixed instant, so the remaining time can't
        // drift during the test.
        counter.Setup(&model, 100, [now] { return now; }, nullptr);
        EXPECT_EQ(counter._counterLabel->color == counter._redColor, c.red);
        EXPECT_EQ(counter._counterLabel->color == counter._greenColor, c.green);
        EXPECT_EQ(counter._energyRestoreContainer->ActiveSelf(), c.restoring);
        EXPECT_EQ(counter._maxEnergyLabel->GetText(), "/100");
        if (c.restoring) {
            EXPECT_EQ(counter._energyRestoreTimeLabel->GetText(), "59s");
        }
        counter.Dispose();
    }
}

TEST(HudCountersTest, RestoreTimeAndExperienceTexts) {
    using std::chrono::seconds;
    EXPECT_EQ(EnergyCounter::FormatRestoreTime(seconds(59)), "59s");
    // 125 s is 2 * 60 + 5. Below a minute the minutes part is left out altogether.
    EXPECT_EQ(EnergyCounter::FormatRestoreTime(seconds(125)), "2m 5s");
    EXPECT_EQ(EnergyCounter::FormatRestoreTime(seconds(0)), "0s");
    // A restore time already in the past is held at zero, not shown as a negative number.
    EXPECT_EQ(EnergyCounter::FormatRestoreTime(seconds(-3)), "0s");
    // From an hour on the minutes keep counting instead of wrapping at 60.
    EXPECT_EQ(EnergyCounter::FormatRestoreTime(seconds(75 * 60)), "75m 0s");
    EXPECT_EQ(ProgressionHudView::ExperienceText(350, 999), "350/999");
    // From 1000 on the needed amount is shortened to thousands and rounded up: 1200 gives "2K",
    // while exactly 1000 stays "1K". The current amount is written in full.
    EXPECT_EQ(ProgressionHudView::ExperienceText(350, 1200), "350/2K");
    EXPECT_EQ(ProgressionHudView::ExperienceText(0, 1000), "0/1K");
}

TEST(HudCountersTest, ProgressionFollowsExperienceAndLevel) {
    FakeProgression progression;  // outlives the views that listen to it, as the game's service does
    HudScene scene;
    progression.experience_ = 30;
    HudView& view = scene.BuildHud();
    ProgressionHudView& bar = *view._progressionHudView;
    bar.Setup(&progression, &scene.tweens);
    EXPECT_EQ(bar._experienceLabel->GetText(), "30/100");
    EXPECT_FLOAT_EQ(bar.BarFill(), 0.3f);
    progression.IncreaseExperience(20);
    // 0.6 s, so both the label and the bar have reached their final values before they are
    // compared.
    scene.Frames(12);
    EXPECT_EQ(bar._experienceLabel->GetText(), "50/100");
    EXPECT_FLOAT_EQ(bar.BarFill(), 0.5f);
    EXPECT_EQ(bar.UpdateAnimationsPlayed(), 1);
    // The next level: the label and bar start over; a level needing nothing is full.
    progression.level = 2;
    progression.levelStart = 100;
    progression.levelUp = 100;
    progression.experience_ = 100;
    // The fields were assigned directly, so the event has to be raised by hand, and only after all
    // four are consistent.
    progression.UserProgressionDataChanged.Raise();
    scene.Frames(12);
    EXPECT_EQ(bar._levelLabel->GetText(), "2");
    // Start and end of the level are both 100, so its span is zero and a plain ratio would be 0 /
    // 0. The bar shows full instead.
    EXPECT_FLOAT_EQ(bar.BarFill(), 1.0f);
}

// Setting up is left to Start(), not done in a constructor, so that a test can first put the
// tutorial model into the state the player should have.
struct VisibilityFixture {
    HudScene scene;
    Models::TutorialDataModel tutorial;
    std::shared_ptr<Game::RequirementSystem::RequirementsFactory> factory;
    HudView* view = nullptr;

    void Start() {
        Game::RequirementSystem::FeatureRequirementContext context{scene.bus};
        context.tutorial = &tutorial;
        // The step signals name only a step id; this lookup tells which tutorial the step belongs
        // to.
        context.stepOwner = [](const std::string& id) { return Tutorial::HardTutorial::StepOwner(id); };
        factory = std::make_shared<Game::RequirementSystem::RequirementsFactory>(context);
        view = &scene.BuildHud();
        // Evaluates the parts against the current tutorial state; later changes arrive through
        // signals.
        view->_visibility->Initialize(factory);
    }
    bool Shown(HudVisibilityType type) const { return view->_visibility->IsShown(type); }
};

TEST(HudVisibilityTest, ANewPlayerSeesPartsAppearAsTheStartupTutorialGoes) {
    VisibilityFixture f;
    f.Start();
    EXPECT_FALSE(f.view->_softCurrencyCounter->Object().ActiveSelf());
    EXPECT_FALSE(f.view->_energyCounter->Object().ActiveSelf());
    // One step short: the startup parts wait for "hard_merge3_4", so this must not reveal them.
    f.scene.bus.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_merge3_3"});
    EXPECT_FALSE(f.Shown(HudVisibilityType::StartupUI));
    f.scene.bus.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_merge3_4"});
    EXPECT_TRUE(f.view->_softCurrencyCounter->Object().ActiveSelf());
    EXPECT_TRUE(f.view->_progressionHudView->Object().ActiveSelf());
    // The energy counter belongs to a later stage than the currency and progression parts, and
    // opens with the building generation step below.
    EXPECT_FALSE(f.view->_energyCounter->Object().ActiveSelf());
    f.scene.bus.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_building_generation_1"});
    EXPECT_TRUE(f.view->_energyCounter->Object().ActiveSelf());
    EXPECT_TRUE(f.view->_settingsButton->Object().ActiveSelf());
    // A feature button shows when its tutorial starts, not when it ends.
    EXPECT_FALSE(f.view->_marketButton->Object().ActiveSelf());
    // The model is changed before the signal goes out, so both agree by the time listeners react.
    f.tutorial.StartActiveHardTutorialType(Tutorial::HardTutorial::HardTutorialType::OpenShop);
    f.scene.bus.Fire(Signals::Tutorial::HardTutorialStartedSignal{Tutorial::HardTutorial::HardTutorialType::OpenShop});
    EXPECT_TRUE(f.view->_marketButton->Object().ActiveSelf());
}

TEST(HudVisibilityTest, AReturningPlayerSeesEverythingAtOnce) {
    VisibilityFixture f;
    // Every tutorial is completed before Start() and no signal is fired, so all parts must come
    // from the first evaluation. The market button, which appears when its tutorial starts, is
    // thereby shown for a completed one as well.
    for (int t = 0; t < Tutorial::HardTutorial::kHardTutorialTypeCount; ++t)
        f.tutorial.CompleteHardTutorial(static_cast<Tutorial::HardTutorial::HardTutorialType>(t));
    f.Start();
    for (auto type : {HudVisibilityType::StartupUI, HudVisibilityType::DefaultUi, HudVisibilityType::Shop,
                      HudVisibilityType::DailyTasks, HudVisibilityType::DiscoveriesButton,
                      HudVisibilityType::OpenSecondLocation}) {
        EXPECT_TRUE(f.Shown(type)) << ToString(type);
    }
    EXPECT_TRUE(f.view->_marketButton->Object().ActiveSelf());
}

TEST(HudPresenterTest, CountersShadowAndMidasMode) {
    HudScene scene;
    HudView& view = scene.BuildHud();
    // Created outside the inner block so that it outlives the presenter; the last check asks it
    // for the view after the presenter has gone.
    auto proxy = std::make_shared<HudPresenterProxy>();
    // Captured by reference, so assigning this string later changes which step the presenter sees
    // as active. Empty means that no step is running.
    std::string activeStep = "hard_use_midas_2";
    HudPresenter::Services services;
    services.SignalBus = &scene.bus;
    services.Proxy = proxy;
    services.ActiveStepId = [&activeStep] { return activeStep; };
    {
        HudPresenter presenter(&view, std::make_shared<HudModel>(), services);
        // Declared after the presenter, so it is destroyed first and the spawned task can't
        // outlive the object it works on.
        engine::TaskScope tasks;
        tasks.Spawn(presenter.Initialize());
        scene.Frames(1);
        using Game::FlyItems::FlyItemType;
        // "None" has no counter and gives null, so callers have to check the result.
        EXPECT_EQ(proxy->GetAnimatedCounter(FlyItemType::None), nullptr);
        EXPECT_EQ(proxy->GetAnimatedCounter(FlyItemType::XP), view._progressionHudView);
        EXPECT_EQ(proxy->GetAnimatedCounter(FlyItemType::SoftCurrency), view._softCurrencyCounter);
        EXPECT_EQ(proxy->GetAnimatedCounter(FlyItemType::Energy), view._energyCounter);
        EXPECT_TRUE(view._gameHud->ActiveSelf());
        EXPECT_FALSE(view._midasModeHud->ActiveSelf());

        // The shadow raises exactly one element; a second type moves the shadow over the first.
        const std::vector<engine::ViewObject*> order = view._siblingIndexMap;
        {
            // The capture is limited to this block, so the count covers the one call with an
            // unknown shadow type.
            engine::log::LogCapture log;
            proxy->ShowShadow(HudShadowType::None);
            EXPECT_EQ(log.Count("Hud shadow with type 0 not found"), 1);
        }
        EXPECT_FALSE(view._shadow->ActiveSelf());
        proxy->ShowShadow(HudShadowType::OpenShopHardTutorial);
        proxy->ShowShadow(HudShadowType::OpenDailyTasksHardTutorial);
        // Later siblings are drawn on top, so the raised element must be the last child with the
        // shadow right below it. The element raised first has to be back under the shadow by now.
        const std::size_t last = view._gameHud->ChildCount() - 1;
        EXPECT_TRUE(view._shadow->ActiveSelf());
        EXPECT_EQ(&view._gameHud->GetChild(last), proxy->GetObjectTransformAboveShadow(HudShadowType::OpenDailyTasksHardTutorial));
        EXPECT_EQ(&view._gameHud->GetChild(last - 1), view._shadow);
        proxy->HideShadow();
        // Each child is compared with the order saved before the first shadow, since raising
        // elements had changed their sibling positions.
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(&view._gameHud->GetChild(i), order[i]);

        // During the Midas tutorial the exit button waits for its steps to end; pressing exit
        // ends only this wait, and the next Midas tutorial waits again.
        presenter.ShowMidasMode(true);
        EXPECT_FALSE(view._gameHud->ActiveSelf());
        EXPECT_FALSE(view._exitMidasTouchHudButton->Object().ActiveSelf());
        // The step is still active, so the button has to stay hidden however many frames pass.
        scene.Frames(3);
        EXPECT_FALSE(view._exitMidasTouchHudButton->Object().ActiveSelf());
        activeStep.clear();
        // The wait is checked as frames run, so clearing the step shows the button only after some
        // have been stepped.
        scene.Frames(2);
        EXPECT_TRUE(view._exitMidasTouchHudButton->Object().ActiveSelf());
        view._exitMidasTouchHudButton->_button->Click();
        presenter.ShowMidasMode(false);
        activeStep = "hard_use_midas_1";
        presenter.ShowMidasMode(true);
        EXPECT_FALSE(view._exitMidasTouchHudButton->Object().ActiveSelf());
        // Moving from one Midas step to another doesn't end the wait. Only a state with no such
        // step active does, as the next lines show.
        activeStep = "hard_use_midas_3";
        scene.Frames(2);
        EXPECT_FALSE(view._exitMidasTouchHudButton->Object().ActiveSelf());
        activeStep.clear();
        scene.Frames(2);
        EXPECT_TRUE(view._exitMidasTouchHudButton->Object().ActiveSelf());
    }
    EXPECT_EQ(proxy->GetHudView(), nullptr);  // the proxy forgets a presenter that is gone
}

}  // namespace
