/*
 * Checks the ease curves and the life of a single tween: updates, one completion, one kill, then a
 * handle that has gone stale. The fixture's tween runs from 0 to 10 in a straight line, so its
 * value is ten times the elapsed share of its duration. Its callbacks write their names to a list,
 * which pins down their order as well as their number. The manager owns the tweens and the stepper
 * drives it, while tests hold handles that may outlive both tween and manager.
 */
#include "engine/tween/Tween.hpp"

#include "../tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/TweenManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::Tween;
using engine::TweenManager;
using Calls = std::vector<std::string>;

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Written out by hand, so a new curve is tested only once it is added here.
    const Ease all[] = {Ease::Linear,  Ease::InQuad, Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                        Ease::InBack,  Ease::OutBack, Ease::InOutBack};
    for (Ease ease : all) {
        SCOPED_TRACE(std::string(engine::EaseName(ease)));
        EXPECT_FLOAT_EQ(engine::EaseValue(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(engine::EaseValue(ease, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(engine::EaseValue(ease, -3.0f), 0.0f);  // clamped
        EXPECT_FLOAT_EQ(engine::EaseValue(ease, 7.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    // The first half of this curve is 2 * t * t, so 0.25 gives 2 * 0.0625 = 0.125.
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InOutSine, 0.5f), 0.5f);
    // The Back curves leave the range from 0 to 1 between their ends, so a setter can receive
    // values beyond the start or end value.
    EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
    EXPECT_LT(engine::EaseValue(Ease::InBack, 0.2f), 0.0f);
}

struct TweenFixture : ::testing::Test {
    TweenFixture() { frames.tweens = &tweens; }
    engine::TweenHandle Make(float duration, Calls* calls) {
        auto handle = tweens.To(0.0f, 10.0f, duration, [this](float v) { value = v; }, Ease::Linear);
        Tween* tween = handle.Get();
        tween->AddOnUpdate([calls] { calls->push_back("update"); });
        tween->AddOnComplete([calls] { calls->push_back("complete"); });
        tween->AddOnKill([calls] { calls->push_back("kill"); });
        return handle;
    }
    TweenManager tweens;
    testsupport::FrameStepper frames;
    float value = -1.0f;
};

TEST_F(TweenFixture, RunsToTheEndThenCompletesAndKillsItselfOnce) {
    Calls calls;
    auto handle = Make(0.3f, &calls);
    frames.Step(0.1);
    // 0.1 s of 0.3 s is a third of the way.
    EXPECT_FLOAT_EQ(value, 10.0f / 3.0f);
    frames.Steps(2, 0.1);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // The last frame still reports an update before the completion, hence three updates for three
    // frames.
    EXPECT_EQ(calls, (Calls{"update", "update", "update", "complete", "kill"}));
    EXPECT_FALSE(handle.IsValid());
    handle.Kill();  // inert
    frames.Steps(2);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillWithOrWithoutCompletion) {
    Calls plain;
    auto killed = Make(1.0f, &plain);
    frames.Step(0.1);
    killed.Kill();
    killed.Kill();
    EXPECT_EQ(plain, (Calls{"update", "kill"}));
    EXPECT_FLOAT_EQ(value, 1.0f);

    Calls completed;
    auto finished = Make(1.0f, &completed);
    // No frame has run yet. The setter still receives the end value, but no update is reported,
    // only the completion and the kill.
    finished.Kill(true);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, (Calls{"complete", "kill"}));
}

TEST_F(TweenFixture, OnCompleteReplacesAndAddOnCompleteKeeps) {
    Calls calls;
    auto handle = Make(0.1f, &calls);
    Tween* tween = handle.Get();
    // This drops the "complete" callback the fixture had added, while callbacks added afterwards
    // stay next to the new one.
    tween->OnComplete([&] { calls.push_back("replaced"); });
    const auto extra = tween->AddOnComplete([&] { calls.push_back("extra"); });
    tween->AddOnComplete([&] { calls.push_back("kept"); });
    EXPECT_TRUE(tween->RemoveCallback(extra));
    EXPECT_FALSE(tween->RemoveCallback(extra));
    frames.Step(0.1);
    EXPECT_EQ(calls, (Calls{"update", "replaced", "kept", "kill"}));
}

TEST_F(TweenFixture, CallbacksMayKillOrRemoveThemselvesWhileRunning) {
    Calls calls;
    auto handle = Make(1.0f, &calls);
    Tween* tween = handle.Get();
    // The callback needs its own id, which is known only after AddOnUpdate has returned, so the id
    // lives in shared storage that is filled in afterwards.
    auto self = std::make_shared<Tween::CallbackId>(0);
    *self = tween->AddOnUpdate([&calls, tween, self] {
        calls.push_back("once");
        tween->RemoveCallback(*self);  // its captures stay valid until it returns
        calls.push_back("after remove " + std::to_string(*self));
    });
    frames.Step(0.1);
    // Kills the tween from inside its own update. The list below ends with "update" and "kill" and
    // has no "complete", because this is a plain kill.
    tween->AddOnUpdate([&handle] { handle.Kill(); });
    frames.Step(0.1);
    EXPECT_EQ(calls, (Calls{"update", "once", "after remove " + std::to_string(*self), "update", "kill"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, ScaledAndUnscaledTimeDelayAndBadInput) {
    engine::log::LogCapture capture;
    frames.timeScale = 0.0f;  // game paused
    float scaled = 0.0f;
    float unscaled = 0.0f;
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }, Ease::Linear);
    // With a time scale of 0 the half second reaches only the tween set to unscaled time.
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }, Ease::Linear).Get()->SetUnscaled(true);
    frames.Step(0.5);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);

    frames.timeScale = 1.0f;
    float delayed = -1.0f;
    tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { delayed = v; }, Ease::Linear).Get()->SetDelay(0.5f);
    frames.Step(0.25);
    EXPECT_FLOAT_EQ(delayed, -1.0f);
    frames.Step(0.5);
    // 0.75 s have passed, 0.5 s of them as delay. The rest of the frame in which the delay ends is
    // not lost: 0.25 s of a 1 s tween gives 0.25.
    EXPECT_FLOAT_EQ(delayed, 0.25f);

    Calls calls;
    // A negative duration is logged and treated as no length, so the tween completes on the next
    // frame. The missing setter is accepted.
    auto bad = tweens.To(0.0f, 1.0f, -2.0f, nullptr, Ease::Linear);
    bad.Get()->AddOnComplete([&] { calls.push_back("complete"); });
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Tween: invalid duration"), 1);
    frames.Step();
    EXPECT_EQ(calls, (Calls{"complete"}));
    EXPECT_FALSE(tweens.Add(nullptr).IsValid());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "TweenManager: an empty tween"), 1);
}

TEST_F(TweenFixture, HandlesGoStaleWhenSlotsAreReusedOrTheManagerIsGone) {
    Calls calls;
    auto first = Make(1.0f, &calls);
    first.Kill();
    frames.Step();  // releases the slot
    auto second = Make(1.0f, &calls);
    // The new tween may sit in the slot the first one had, so a handle has to tell the tweens
    // apart by more than the slot; otherwise the old handle would reach the new tween.
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.Peek(), nullptr);
    EXPECT_TRUE(second.IsValid());
    EXPECT_FALSE(first == second);

    engine::TweenHandle orphan;
    {
        TweenManager local;
        orphan = local.To(0.0f, 1.0f, 1.0f, nullptr);
        EXPECT_TRUE(orphan.IsValid());
    }
    EXPECT_FALSE(orphan.IsValid());
    // The manager is already gone, so the call must do nothing instead of reaching for it.
    orphan.Kill();
}

TEST_F(TweenFixture, TweensAddedDuringUpdateStartNextFrame) {
    float child = -1.0f;
    tweens.To(0.0f, 1.0f, 0.1f, nullptr, Ease::Linear).Get()->AddOnComplete([&] {
        tweens.To(0.0f, 1.0f, 1.0f, [&](float v) { child = v; }, Ease::Linear);
    });
    frames.Step(0.1);
    // The child was added while the manager was updating and must not get any of that frame's
    // time. The one active tween counted next is the child, as its parent has ended.
    EXPECT_FLOAT_EQ(child, -1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    frames.Step(0.5);
    EXPECT_FLOAT_EQ(child, 0.5f);
}

TEST_F(TweenFixture, KillAllFiresEveryKillOnce) {
    Calls calls;
    Make(1.0f, &calls);
    Make(1.0f, &calls);
    tweens.KillAll();
    // The second call finds nothing left to kill, so each tween reports its kill once, and without
    // a completion.
    tweens.KillAll();
    EXPECT_EQ(calls, (Calls{"kill", "kill"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
