/*
 * Steps pooled effects through simulated time and checks when they return to their manager, then
 * checks that a particle effect plays, stops and clears. Each simulated frame advances the manual
 * clock, steps the loop, which runs the coroutine scheduler, and then raises the manager's frame
 * number. The manager stamps that number on each returned id, so one string tells both what came
 * back and when. The second test runs no frames: it binds the root controller from a view tree and
 * calls it directly.
 */
#include "ui/effects/Effects.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ParticleSystem.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parks what comes back, as the effects manager does (resetting the poolable parts).
class RecordingVfxManager final : public Core::Effects::IVfxItemsManager {
public:
    void Return(const std::string& id, engine::ViewObject& effect) override {
        returned.push_back(id + "@" + std::to_string(frame));
        if (auto* controller = effect.GetComponent<Core::Effects::VFXController>()) controller->Reset();
    }
    std::vector<std::string> returned;
    int frame = 0;
};

// Members initialise in declaration order, so clock must stay above loop and scheduler above
// current. The phase callback captures this, so a scene must stay where it was built.
struct EffectScene {
    EffectScene() : loop(clock), current(scheduler) {
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.125);
            loop.Step();
            // Raised after the step, so a return during a step carries the number of frames
            // finished before it: the very first step would stamp 0.
            ++manager.frame;
        }
    }
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::ViewTree views{"Effects"};
    RecordingVfxManager manager;
};

// A pooled effect goes back after its life time, at once under an inactive parent, and in the next
// frame once its parent is switched off; a new life starts afresh.
TEST(VFXControllerTest, GoesBackToItsPoolWhenItsLifeOrItsParentEnds) {
    EffectScene scene;
    engine::ViewObject& parent = scene.views.CreateRoot("parent");
    engine::ViewObject& effect = parent.CreateChild("sparkles");
    auto& vfx = effect.AddComponent<Core::Effects::VFXController>();
    vfx.Construct(scene.manager);
    // Four frames of 0.125 s. Binary floating point holds both values exactly, so the life ends on
    // a frame without rounding.
    vfx._lifeTime = 0.5f;
    scene.Frames(1);

    vfx.Initialize("a");
    scene.Frames(3);
    EXPECT_TRUE(scene.manager.returned.empty());
    scene.Frames(1);  // 0.5 s after the start
    EXPECT_EQ(scene.manager.returned, (std::vector<std::string>{"a@4"}));
    EXPECT_FALSE(vfx.Living());

    parent.SetActive(false);
    vfx.Initialize("b");  // parent inactive at the start: back at once
    EXPECT_EQ(scene.manager.returned.back(), "b@5");

    parent.SetActive(true);
    vfx.Initialize("c");
    scene.Frames(1);
    parent.SetActive(false);
    scene.Frames(1);
    EXPECT_EQ(scene.manager.returned.back(), "c@6");

    // The pool's reset ends the life: nothing comes back later.
    parent.SetActive(true);
    vfx.Initialize("d");
    vfx.Reset();
    // Ten frames make 1.25 s, well past the 0.5 s life, so a return still pending would show up as
    // a fourth entry.
    scene.Frames(10);
    EXPECT_EQ(scene.manager.returned.size(), 3u);
}

TEST(EffectViewTest, PlaysEverySystemAndStopsAndClearsThem) {
    engine::ViewTree views{"Effects"};
    engine::ViewObject& root = views.CreateRoot("victory");
    auto& view = root.AddComponent<Core::Effects::EffectView>();
    for (int i = 0; i < 2; ++i) view.effectView.push_back(&root.CreateChild("p").AddComponent<engine::ParticleSystem>());
    auto& rootView = root.AddComponent<Core::Effects::RootVfxView>();
    rootView.victoryEffectView = &view;

    engine::di::Container container;
    // Binding comes before Build. It succeeds because this tree holds a RootVfxView, while the
    // empty tree at the end makes it return false.
    ASSERT_TRUE(Core::Effects::BindRootVfx(container, views));
    container.Build();
    auto controller = container.Resolve<Core::Effects::RootVfxController>();
    controller->PlayVictoryEffect();
    for (auto* system : view.effectView) EXPECT_TRUE(system->IsPlaying());
    controller->StopVictoryEffect();
    for (auto* system : view.effectView) {
        EXPECT_FALSE(system->IsPlaying());
        EXPECT_FALSE(system->HasParticles());
    }
    engine::ViewTree empty{"Empty"};
    engine::di::Container other;
    EXPECT_FALSE(Core::Effects::BindRootVfx(other, empty));
}

}  // namespace
