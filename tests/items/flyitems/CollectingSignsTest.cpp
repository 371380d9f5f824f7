// Collecting signs: the signed text, and a sign's life from 50 px over its point to 300 px over it,
// then gone.

#include "items/flyitems/CollectingSigns.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace Game::FlyItems;

TEST(CollectingSigns, TheTextCarriesTheSignAndTheAmountsDigits) {
    EXPECT_EQ(CollectingSignText(25), "+25");
    EXPECT_EQ(CollectingSignText(-10), "-10");
    EXPECT_EQ(CollectingSignText(0), "+0");
    // The smallest int has no positive counterpart, so a text made from a sign and a negated
    // amount would overflow here.
    EXPECT_EQ(CollectingSignText(INT_MIN), "-2147483648");
}

TEST(CollectingSigns, ASignRisesFromAboveItsPointThenFadesAndIsGone) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    engine::TweenManager tweens;
    engine::ViewTree views{"Ui"};
    loop.Add(engine::FramePhase::Tweens, [&tweens](const engine::FrameTime& t) { tweens.Update(t); });
    // Destroyed views leave the tree through this flush, which the child count at the end relies
    // on.
    loop.Add(engine::FramePhase::Render, [&views](const engine::FrameTime&) { views.FlushDestroyed(); });
    engine::ViewObject* hud = &views.CreateRoot("RuntimeHud");
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    CollectingSignService service(bus, tweens, [hud] { return hud; });
    service.Initialize();

    // The point is (100, 200), so the sign has to start at y 250 with x unchanged. No frame has
    // run yet when it is first dumped.
    bus.Fire(Signals::FlyItems::CollectingSignSignal(FlyItemType::SoftCurrency, {100.0f, 200.0f, 0.0f}, -3));
    auto signs = service.Dump();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]["text"], "-3");
    EXPECT_EQ(signs[0]["type"], "SoftCurrency");
    EXPECT_FLOAT_EQ(signs[0]["x"].get<float>(), 100.0f);
    EXPECT_FLOAT_EQ(signs[0]["y"].get<float>(), 250.0f);
    // 21 steps of 0.05 s make 1.05 s, enough to end the rise but not the fade.
    for (int i = 0; i < 21; ++i) {  // a little over the second of the rise
        clock.Advance(0.05);
        loop.Step();
    }
    signs = service.Dump();
    ASSERT_EQ(signs.size(), 1u) << "fading";
    // The end height is measured from the point, not from the start of the rise: 200 + 300 = 500.
    EXPECT_NEAR(signs[0]["y"].get<float>(), 500.0f, 0.01f);
    // Another 0.4 s brings the total to 1.45 s, by which time the fade is over.
    for (int i = 0; i < 8; ++i) {
        clock.Advance(0.05);
        loop.Step();
    }
    EXPECT_TRUE(service.Dump().empty()) << "destroyed after its fade";
    EXPECT_EQ(hud->ChildCount(), 0u);
}

}  // namespace
