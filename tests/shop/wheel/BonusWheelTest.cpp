#include "shop/wheel/BonusWheelWindow.hpp"

#include "engine/di/Container.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "shop/wheel/WheelInstaller.hpp"

#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using UI::Windows::EnergyBonus::BonusWheelSpin;

struct SpinRun {
    float maxRatioBeforeSlowDown = 0.0f;
    float turnAfterSlowDown = 0.0f;  // what the wheel turns from its reset to zero
    int sectorsPassed = 0;
    bool stopped = false;
    double seconds = 0.0;
};

SpinRun Spin(BonusWheelSpin& spin, double maxSeconds, float speed = 12.0f) {
    SpinRun run;
    bool slowing = false;
    for (; run.seconds < maxSeconds && !run.stopped; run.seconds += 1.0 / 60.0) {
        const auto frame = spin.Step(1.0f / 60.0f, speed);
        if (frame.slowDownStarted) slowing = true;
        if (!slowing) run.maxRatioBeforeSlowDown = std::fmax(run.maxRatioBeforeSlowDown, spin.SpinRatio());
        if (slowing) run.turnAfterSlowDown += frame.turn;
        run.sectorsPassed += frame.sectorPassed ? 1 : 0;
        run.stopped = frame.stopped;
    }
    return run;
}

TEST(BonusWheelSpinTest, TheWheelReachesFullSpeedThenSlowsOntoTheChosenSector) {
    struct Case {
        int sectors, index;
        float target, final;
    };
    for (const Case c : {Case{8, 3, 945.0f, 135.0f}, Case{8, 0, 1080.0f, 360.0f}, Case{8, 7, 765.0f, 315.0f}, Case{6, 2, 960.0f, 120.0f}}) {
        BonusWheelSpin spin;
        spin.Start(c.index, c.sectors);
        EXPECT_FLOAT_EQ(spin.TargetSectorAngle(), c.target);
        EXPECT_FLOAT_EQ(spin.FinalRotation(), c.final);
        spin.PressStop();  // at once: the wheel still speeds up first
        const SpinRun run = Spin(spin, 60.0);
        ASSERT_TRUE(run.stopped) << c.index;
        EXPECT_FLOAT_EQ(run.maxRatioBeforeSlowDown, 1.0f);
        EXPECT_GT(run.seconds, 4.4);
        // From its reset the wheel turns back by (almost) the target angle: it stops on the
        // sector's rotation, which the settling turn makes exact.
        EXPECT_NEAR(run.turnAfterSlowDown, -c.target, 0.011f * c.target) << c.index;
        const float landed = std::fmod(std::fmod(run.turnAfterSlowDown, 360.0f) + 360.0f, 360.0f);
        const float wanted = std::fmod(c.final, 360.0f);
        const float off = std::fabs(landed - wanted);
        EXPECT_LT(std::fmin(off, 360.0f - off), 0.011f * c.target) << c.index;
        EXPECT_GT(run.sectorsPassed, c.sectors) << "a tick per sector passed";
        // The settling turn goes on the way the wheel spun (towards lower angles), by the little
        // that is left: never most of a turn back.
        const float settle = spin.FinalRotation() - spin.SettleStart(run.turnAfterSlowDown);
        EXPECT_LE(settle, 0.0f) << c.index;
        EXPECT_GT(settle, -0.011f * c.target) << c.index;
        EXPECT_FALSE(spin.Spinning());
    }
}

TEST(BonusWheelSpinTest, WithoutStopTheWheelKeepsFullSpeed) {
    BonusWheelSpin spin;
    spin.Start(1, 8);
    const SpinRun run = Spin(spin, 30.0);
    EXPECT_FALSE(run.stopped);
    EXPECT_TRUE(spin.Spinning());
    EXPECT_EQ(spin.Direction(), 1);
    EXPECT_FLOAT_EQ(spin.SpinRatio(), 1.0f);
}

TEST(BonusWheelViewTest, SectorTextsTakeTheAmountsTheyHave) {
    engine::ViewTree tree;
    engine::ViewObject& root = tree.CreateRoot("Wheel");
    auto& view = root.AddComponent<UI::Windows::EnergyBonus::BonusWheelWindowView>();
    for (int i = 0; i < 3; ++i) {
        auto& text = root.CreateChild("Sector" + std::to_string(i)).AddComponent<engine::ui::Text>();
        text.SetText("-");
        view._rewardSectorTexts.push_back(&text);
    }
    view.SetupRewards({5, 10});  // fewer: the rest keep the template's text
    EXPECT_EQ(view._rewardSectorTexts[0]->GetText(), "5");
    EXPECT_EQ(view._rewardSectorTexts[1]->GetText(), "10");
    EXPECT_EQ(view._rewardSectorTexts[2]->GetText(), "-");
    view.SetupRewards({1, 2, 3, 4});  // more: the sectors are filled, the rest is dropped
    EXPECT_EQ(view._rewardSectorTexts[2]->GetText(), "3");
}

// The shipped wheel, turned to where the spin settles for each stop sector: the sector under the
// pointer is the one the window was told to stop on (the one the claim pays), its text the amount
// the window shows below the wheel.
TEST(BonusWheelViewTest, TheShippedWheelSettlesWithTheStopSectorUnderThePointer) {
    engine::di::Container container;
    engine::TemplateRegistry templates;
    Installers::InstallBonusWheelWindow(container, templates);
    engine::ViewTree tree;
    engine::ViewObject* root = templates.Instantiate(Installers::kBonusWheelWindowTemplate, tree);
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<UI::Windows::EnergyBonus::BonusWheelWindowView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->_rotationTransform, nullptr);
    engine::ViewObject* pointer = root->Find("Pointer");
    ASSERT_NE(pointer, nullptr);
    const int sectors = static_cast<int>(view->_rewardSectorTexts.size());
    ASSERT_EQ(sectors, 8);
    view->SetupRewards({5, 20, 10, 2, 21, 1, 50, 11});
    for (int stop = 0; stop < sectors; ++stop) {
        BonusWheelSpin spin;
        spin.Start(stop, sectors);
        view->_rotationTransform->SetLocalRotation(spin.FinalRotation());
        int nearest = -1;
        float best = 0.0f;
        for (int i = 0; i < sectors; ++i) {
            const auto at = view->_rewardSectorTexts[static_cast<std::size_t>(i)]->Object().Position();
            const auto to = pointer->Position();
            const float distance = std::hypot(at.x - to.x, at.y - to.y);
            if (nearest < 0 || distance < best) {
                nearest = i;
                best = distance;
            }
        }
        EXPECT_EQ(nearest, stop) << "the wheel settled at " << spin.FinalRotation() << " degrees";
    }
}

}  // namespace
