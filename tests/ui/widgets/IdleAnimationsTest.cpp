/*
 * Runs the idle animations of a view object in a stepped frame loop and checks when they start,
 * how far they move and when they end. The scene connects the tween manager, the coroutine
 * scheduler and the view tree to one loop, so a call to Frames moves all three. A test hands the
 * animation its tweens and a seeded random source through Use, then switches the object on, and
 * reads the result from the transform and the tween handle or count.
 */
#include "ui/widgets/IdleAnimations.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Random.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include "support/SteppedFrames.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct AnimationScene : testsupport::SteppedFrames {
    AnimationScene() {
        // Without these three callbacks Frames would run frames in which no tween or wait advances
        // and destroyed objects are not flushed.
        loop.Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& t) { tweens->Update(t); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& t) { scheduler.RunFrame(t); });
        loop.Add(engine::FramePhase::Render, [this](const engine::FrameTime&) { views.FlushDestroyed(); });
    }
    std::shared_ptr<engine::TweenManager> tweens = std::make_shared<engine::TweenManager>();
    engine::ViewTree views{"Icons"};
};

// Both animations start within 900 ms, run without end, and stop with their object.
TEST(IdleAnimationsTest, StartWithinTheRandomWaitLoopForEverAndEndWithTheObject) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "notification icon" : "gift box");
        AnimationScene scene;
        engine::Random random(7);
        engine::ViewObject& icon = scene.views.CreateRoot("Icon");
        icon.EnsureRectTransform();
        UI::Animation::IdleAnimation* animation = nullptr;
        if (kind == 0) {
            animation = &icon.AddComponent<UI::Animation::NotificationIconAnimation>();
        } else {
            animation = &icon.AddComponent<UI::Animation::GiftBoxAnimation>();
        }
        animation->Use(scene.tweens, &random);
        // Use has to come first: switching off and on again enables the object with the tweens and
        // the random source already in place.
        icon.SetActive(false);
        icon.SetActive(true);  // the first enabled frame starts it
        scene.Frames(19);       // 0.95 s: past the longest start wait
        ASSERT_TRUE(animation->Running());
        float largest = 0.0f;
        engine::Vector3 start = icon.LocalPosition();
        float farthest = 0.0f;
        for (int frame = 0; frame < 400; ++frame) {  // 20 s: several rounds
            scene.Frames(1);
            largest = std::max(largest, icon.LocalScale().x);
            farthest = std::max(farthest, std::abs(icon.LocalPosition().y - start.y));
        }
        EXPECT_TRUE(animation->Running());
        if (kind == 0) {
            EXPECT_GT(largest, 1.3f);
            EXPECT_LE(largest, 1.4001f);
        } else {
            EXPECT_GT(farthest, 5.0f);
        }
        // Copied before Destroy, because the animation goes away with its object while the handle
        // can still be asked about its sequence.
        const engine::TweenHandle handle = animation->SequenceHandle();
        icon.Destroy();
        scene.Frames(1);
        EXPECT_FALSE(handle.IsValid());
    }
}

TEST(IdleAnimationsTest, AnObjectDestroyedDuringTheStartWaitStartsNothing) {
    AnimationScene scene;
    engine::Random random(3);
    std::size_t before = 0;
    engine::ViewObject& icon = scene.views.CreateRoot("Icon");
    icon.EnsureRectTransform();
    auto& animation = icon.AddComponent<UI::Animation::NotificationIconAnimation>();
    animation.Use(scene.tweens, &random);
    icon.SetActive(false);
    icon.SetActive(true);
    // Taken while the start wait is still pending, so the same count after 30 frames (1.5 s, past
    // the 900 ms limit) shows that no tween was added.
    before = scene.tweens->ActiveCount();
    icon.Destroy();
    scene.Frames(30);
    EXPECT_EQ(scene.tweens->ActiveCount(), before);
}

}  // namespace
