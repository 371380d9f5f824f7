/*
 * Flies collectable icons from a point in the UI to a HUD counter and checks how many start, how
 * many land and what is left behind. The scene steps tweens, coroutines and the view flush in one
 * frame loop, and a stub counter records the pulses that landings cause.
 */
#include "items/flyitems/UIFlyItems.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "guidance/hud/HudCounters.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Game::FlyItems;

class CountingCounter final : public Guidance::Hud::IAnimatedCounter {
public:
    engine::Vector3 IconPosition() const override { return {400.0f, 700.0f, 0.0f}; }
    void PlayCounterUpdateAnimation(bool forcePlayFx) override {
        ++pulses;
        // Stays true while each pulse so far was forced; one unforced pulse turns it false for
        // good. With no pulses it is still true, so the count is checked beside it.
        forced = forced && forcePlayFx;
    }
    int pulses = 0;
    bool forced = true;
};

struct FlyScene : testsupport::SteppedFrames {
    FlyScene() {
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& t) { tweens.Update(t); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
        hud = &views.CreateRoot("RuntimeHud");
    }
    engine::TweenManager tweens;
    engine::ViewTree views{"Ui"};
    engine::ViewObject* hud = nullptr;
};

TEST(UIFlyItemsTest, FlightTimesGrowWithDistanceAndIconsOnTheCounterTakeTheFullTime) {
    // The share of the longest distance scales the full time: 100 of 400 at 1 s gives 0.25 s.
    EXPECT_FLOAT_EQ(UIFlyItemService::FlightTime(100.0f, 400.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(UIFlyItemService::FlightTime(200.0f, 400.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(UIFlyItemService::FlightTime(400.0f, 400.0f, 1.0f), 1.0f);
    // Every icon already on the counter: no division by nothing.
    EXPECT_FLOAT_EQ(UIFlyItemService::FlightTime(0.0f, 0.0f, 1.0f), 1.0f);
}

// At most FlyItemAmount icons fly; each landing pulses the counter with its effect; a cancelled
// flight takes its icons away before they land.
TEST(UIFlyItemsTest, IconsLandOnTheCounterOnePulseEachAndACancelledFlightLeavesNone) {
    struct Case {
        int amount;
        bool cancel;
        int pulses;
    };
    for (const Case& c : {Case{120, false, 5}, Case{3, false, 3}, Case{0, false, 0}, Case{50, true, 0}}) {
        SCOPED_TRACE(c.amount);
        FlyScene scene;
        // At most five icons, one second for the longest flight, and a fixed 0.5 in place of
        // random numbers, so each run is the same.
        UIFlyItemService service(scene.tweens, [&scene] { return scene.hud; }, {5, 1.0f}, [] { return 0.5f; });
        CountingCounter counter;
        engine::CancellationSource cancel;
        // Declared last and so destroyed first, before the counter and the service that its task
        // uses.
        engine::TaskScope tasks;
        tasks.Spawn(service.LaunchUICollectableFlyItemsAsync(Game::FlyItems::FlyItemType::SoftCurrency, {50.0f, 50.0f, 0.0f},
                                                             c.amount, &counter, cancel.Token()));
        // The icons have been made by now but none has landed, so a cancel here catches all of
        // them in the air.
        scene.Frames(2);
        EXPECT_EQ(static_cast<int>(scene.hud->ChildCount()), std::min(c.amount, 5));
        if (c.cancel) cancel.Cancel();
        scene.Frames(40);
        EXPECT_EQ(counter.pulses, c.pulses);
        EXPECT_TRUE(counter.forced);
        EXPECT_EQ(service.IconsInFlight(), 0);
        // One more frame lets the flush take out views destroyed during the last one.
        scene.Frames(1);
        EXPECT_EQ(scene.hud->ChildCount(), 0u);
    }
}

}  // namespace
