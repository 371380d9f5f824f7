/*
 * Checks how waiting for a tween ends when the tween completes, is killed, is already gone, or
 * loses its waiter. Each test makes a tween, starts a task on it and steps the frames or kills the
 * tween. It then compares a list of recorded calls, so the order of callbacks and resumed code is
 * checked along with the outcome. Completion gives success or true, and a kill before completion
 * gives a cancelled task.
 */
#include "app/core/TweenAwaitExtensions.hpp"
#include "app/core/TweenExtensions.hpp"

#include "../../engine/tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Core::ExtendedTasks::TweenAwaitExtensions;
using Extensions::TweenExtensions;
using engine::Task;
using Calls = std::vector<std::string>;

// The manager is declared before the stepper that points to it, so it is still there when the
// stepper is destroyed.
struct TweenAwaitFixture : ::testing::Test {
    TweenAwaitFixture() { frames.tweens = &tweens; }
    // The tween's values go unused; the tests care about when it ends and which callbacks run.
    engine::TweenHandle Make(float duration) { return tweens.To(0.0f, 1.0f, duration, nullptr, engine::Ease::Linear); }
    engine::TweenManager tweens;
    testsupport::FrameStepper frames;
};

// The work after the wait is what a killed tween must never run.
Task<void> AwaitThenWork(Task<void> wait, Calls* calls) {
    co_await wait;
    calls->push_back("work");
}

// This form takes over the completion callback: "earlier" is never recorded. The awaiting code
// resumes first, and the callback passed in runs after it.
TEST_F(TweenAwaitFixture, OnCompleteAwaitableReplacesEarlierCompletionAndRunsCallbackAfter) {
    Calls calls;
    auto tween = Make(0.2f);
    tween.Get()->OnComplete([&] { calls.push_back("earlier"); });
    Task<void> task = AwaitThenWork(TweenAwaitExtensions::OnCompleteAwaitable(tween, [&] { calls.push_back("callback"); }), &calls);
    task.Start();
    frames.Step(0.1);
    EXPECT_TRUE(calls.empty());
    frames.Step(0.1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(calls, (Calls{"work", "callback"}));
}

// Unlike OnCompleteAwaitable, this form adds to the completion callbacks, so the one set earlier
// still runs, and runs before the awaiting code.
TEST_F(TweenAwaitFixture, GetAwaiterKeepsEarlierCompletionAndRemovesItself) {
    Calls calls;
    auto tween = Make(0.1f);
    tween.Get()->AddOnComplete([&] { calls.push_back("earlier"); });
    Task<void> task = AwaitThenWork(TweenAwaitExtensions::GetAwaiter(tween), &calls);
    task.Start();
    frames.Step(0.1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(calls, (Calls{"earlier", "work"}));
}

// The cancellation arrives within Kill() itself, with no further frame, and neither the callback
// nor the awaiting code runs.
TEST_F(TweenAwaitFixture, KillBeforeCompletionEndsBothFormsCancelled) {
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        Calls calls;
        auto tween = Make(1.0f);
        Task<void> wait = form == 0 ? TweenAwaitExtensions::OnCompleteAwaitable(tween, [&] { calls.push_back("callback"); })
                                    : TweenAwaitExtensions::GetAwaiter(tween);
        Task<void> task = AwaitThenWork(std::move(wait), &calls);
        task.Start();
        frames.Step(0.1);
        tween.Kill();
        EXPECT_TRUE(task.IsCanceled());
        EXPECT_TRUE(calls.empty());
    }
}

// Waiting on a dead tween must not hang: both helpers end cancelled within Start(), each logging
// one error, hence the count of 2.
TEST_F(TweenAwaitFixture, GoneTweenEndsCancelledWithAnError) {
    engine::log::LogCapture capture;
    auto tween = Make(1.0f);
    tween.Kill();
    Task<void> task = TweenAwaitExtensions::GetAwaiter(tween);
    task.Start();
    EXPECT_TRUE(task.IsCanceled());
    Task<bool> asTask = TweenExtensions::AsTask(tween);
    asTask.Start();
    EXPECT_TRUE(asTask.IsCanceled());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "no longer alive"), 2);
}

struct Owner {
    Calls calls;
};

// Writes through a bare pointer, so it must not be resumed once the owner is gone.
Task<void> OwnerWaits(Task<void> wait, Owner* owner) {
    co_await wait;
    owner->calls.push_back("resumed");
}

// One tween completes and the other is killed after the scope and the owner are destroyed; neither
// may resume its waiting routine.
TEST_F(TweenAwaitFixture, DisposedOwnerIsNotResumedWhenItsTweenEnds) {
    auto owner = std::make_unique<Owner>();
    auto scope = std::make_unique<engine::TaskScope>("Window");
    auto completes = Make(0.2f);
    auto killed = Make(0.2f);
    scope->Spawn(OwnerWaits(TweenAwaitExtensions::GetAwaiter(completes), owner.get()));
    scope->Spawn(OwnerWaits(TweenAwaitExtensions::OnCompleteAwaitable(killed), owner.get()));
    frames.Step(0.1);
    // The scope goes before the owner, so the waiting routines are dropped while the object they
    // point to still exists.
    scope.reset();
    owner.reset();
    killed.Kill();
    // Together with the 0.1 s stepped earlier this passes the 0.2 s duration, so the remaining
    // tween does complete with no one waiting.
    frames.Steps(3, 0.1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Records each of the three callbacks AsTask takes, so a test can compare their exact sequence.
struct AsTaskFixture : TweenAwaitFixture {
    Task<bool> Start(engine::TweenHandle tween, engine::CancellationToken token = {}) {
        Task<bool> task = TweenExtensions::AsTask(
            tween, token, [this] { calls.push_back("complete"); }, [this] { calls.push_back("update"); },
            [this] { calls.push_back("kill"); });
        task.Start();
        return task;
    }
    Calls calls;
};

// On completion the kill callback follows the complete one, and it must not turn the result from
// true into a cancellation.
TEST_F(AsTaskFixture, CompletesTrueAndKillAfterCompletionKeepsTrue) {
    auto tween = Make(0.2f);
    Task<bool> task = Start(tween);
    // Two steps of 0.1 s fill the duration, giving two updates; the last one is followed by
    // completion in the same frame.
    frames.Steps(2, 0.1);
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(calls, (Calls{"update", "update", "complete", "kill"}));

    calls.clear();
    auto jumped = Make(5.0f);
    Task<bool> completedByKill = Start(jumped);
    // Kill(true) completes the tween first, so the result is true although no frame was stepped
    // and no update was recorded.
    jumped.Kill(true);
    EXPECT_TRUE(completedByKill.Result());
    EXPECT_EQ(calls, (Calls{"complete", "kill"}));
}

// Cancellation wins even over a tween that would complete in that same frame, and it kills the
// tween as well as ending the task.
TEST_F(AsTaskFixture, TokenCancelledBeforeFirstUpdateEndsCancelledWithoutCompleteOrUpdate) {
    for (float duration : {0.0f, 1.0f}) {  // a zero duration completes on its first update
        SCOPED_TRACE(duration);
        calls.clear();
        engine::CancellationSource source;
        auto tween = Make(duration);
        Task<bool> task = Start(tween, source.Token());
        source.Cancel();
        frames.Step(0.1);
        EXPECT_TRUE(task.IsCanceled());
        EXPECT_EQ(calls, (Calls{"kill"}));
        EXPECT_FALSE(tween.IsValid());
    }
}

TEST_F(AsTaskFixture, KillBeforeCompletionEndsCancelled) {
    auto tween = Make(1.0f);
    Task<bool> task = Start(tween);
    frames.Step(0.1);
    tween.Kill();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(calls, (Calls{"update", "kill"}));
}

}  // namespace
