// Visual effects: an effect is placed as its request says, lives its time and goes back to its
// pool, and the next request of that kind takes it again.

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/vfx/VfxService.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Game::Vfx::VfxCategory;
using Game::Vfx::VfxType;

// Wires the effects service to a frame loop the tests step by hand. Coroutines and tweens advance
// in no other way here, so an effect neither moves nor ends until Frames is called.
struct VfxScene : testsupport::SteppedFrames {
    VfxScene() {
        Installers::DeclareSignals(bus);
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Update, [this](const engine::FrameTime& t) { tweens.Update(t); });
        auto made = std::make_shared<ConfigsData::VfxConfig>();
        ConfigsData::VfxData merge;
        merge.VfxType = VfxType::DefaultMerge;
        merge.PrefabPath = "Assets/Prefabs/Vfx/DefaultMerge.prefab";
        ConfigsData::VfxData energy;
        energy.VfxType = VfxType::UiEnergy;
        energy.PrefabPath = "Assets/Prefabs/Vfx/UiEnergy.prefab";
        // Two kinds are configured, one for the world and one for the interface. Explosion is left
        // out, which the failure test relies on.
        made->VfxData = {merge, energy};
        config = made;
        // The templates are registered before the manager that creates effects from them, and the
        // signals are declared before the service initializes on the bus.
        Game::Vfx::RegisterEffectTemplates(templates, *config);
        items = std::make_unique<Game::Vfx::VfxItemsManager>(views, templates, config);
        service = std::make_unique<Game::Vfx::VfxService>(bus, *items, tweens);
        service->Initialize();
    }
    // Each frame lasts 0.1 seconds, so Frames(3) advances 0.3 seconds.
    void Frames(int count) { SteppedFrames::Frames(count, 0.1); }

    engine::SignalBus bus;
    engine::TweenManager tweens;
    engine::ViewTree views{"Map"};
    engine::TemplateRegistry templates;
    std::shared_ptr<const ConfigsData::VfxConfig> config;
    std::unique_ptr<Game::Vfx::VfxItemsManager> items;
    // The service is destroyed first, then the manager it refers to, and after that the templates,
    // views, tweens and bus.
    std::unique_ptr<Game::Vfx::VfxService> service;
};

TEST(VfxServiceTest, AnEffectPlaysOnItsParentThenGoesBackToItsPoolAndIsTakenAgain) {
    VfxScene scene;
    auto& item = scene.views.CreateRoot("Item");
    item.SetPosition({3.0f, 2.0f, 0.0f});
    item.CreateChild("Picture");
    scene.bus.Fire(Signals::PlayVfxSignal(VfxType::DefaultMerge, VfxCategory::Game, {0, 0, 0}, &item));
    ASSERT_EQ(item.ChildCount(), 2u);
    engine::ViewObject& effect = item.GetChild(0);  // drawn under the item's picture
    // Kept by value to recognize the object later: an equal handle after the second request shows
    // that the pooled effect was taken again and no new one was made.
    const engine::ViewHandle first = effect.Handle();
    scene.Frames(3);
    // The sparks spread out around the item.
    const engine::Vector3 spark = effect.GetChild(0).Position();
    EXPECT_GT(std::hypot(spark.x - 3.0f, spark.y - 2.0f), 0.2f);
    EXPECT_EQ(scene.service->Played().at("DefaultMerge"), 1);

    // Together with the first three frames this makes 0.8 seconds since the request.
    scene.Frames(5);  // past its life time
    EXPECT_EQ(item.ChildCount(), 1u);
    EXPECT_EQ(scene.items->PooledCount("DefaultMerge"), 1u);
    scene.bus.Fire(Signals::PlayVfxSignal(VfxType::DefaultMerge, VfxCategory::Game, {0.5f, 0, 0}, &item));
    EXPECT_EQ(scene.items->PooledCount("DefaultMerge"), 0u);
    ASSERT_EQ(item.ChildCount(), 2u);
    EXPECT_EQ(item.GetChild(0).Handle(), first);
    // The offset comes from the second request; a position left over from the first would read 0.
    EXPECT_FLOAT_EQ(item.GetChild(0).LocalPosition().x, 0.5f);
}

TEST(VfxServiceTest, WhatCannotBePlayedIsLoggedAndLeavesNothingBehind) {
    VfxScene scene;
    auto& panel = scene.views.CreateRoot("Panel");
    // The panel does have a rectangle, so the complaint below is about the world effect, and the
    // interface effect can later be placed on this same panel.
    panel.EnsureRectTransform();
    engine::log::LogCapture capture;
    // No template for explosions; a world effect asked for in an interface.
    scene.bus.Fire(Signals::PlayVfxSignal(VfxType::Explosion, VfxCategory::Game, {}, nullptr));
    scene.bus.Fire(Signals::PlayVfxSignal(VfxType::DefaultMerge, VfxCategory::UI, {}, &panel));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "don't have vfx type = Explosion"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "has no rectangle"), 1);
    EXPECT_EQ(panel.ChildCount(), 0u);
    // The refused effect had already been created; it goes back to its pool instead of staying
    // under the panel.
    EXPECT_EQ(scene.items->PooledCount("DefaultMerge"), 1u);
    // An interface effect is placed at its anchored position.
    scene.bus.Fire(Signals::PlayVfxSignal(VfxType::UiEnergy, VfxCategory::UI, {40, -20, 0}, &panel));
    ASSERT_EQ(panel.ChildCount(), 1u);
    EXPECT_FLOAT_EQ(panel.GetChild(0).Rect()->anchoredPosition.x, 40.0f);
    EXPECT_TRUE(scene.service->Played().count("UiEnergy"));
}

}  // namespace
