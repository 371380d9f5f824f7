// Proposed for tests/app/core/: sequences and view tweens through the awaiting helpers.
#include "app/core/TweenAwaitExtensions.hpp"
#include "app/core/TweenExtensions.hpp"

#include "../../engine/tasks/FrameStepper.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Core::ExtendedTasks::TweenAwaitExtensions;
using Extensions::TweenExtensions;
using engine::Task;
using Calls = std::vector<std::string>;
namespace tweens = engine::tweens;

// The "work" entry shows whether the code after the wait ran, and where it falls among the other
// calls.
Task<void> AwaitThenWork(Task<void> wait, Calls* calls) {
    co_await wait;
    calls->push_back("work");
}

// A panel with a canvas group and a tween manager driven by the stepped frames. The tree is
// declared before the panel and group references, which are bound to objects it creates.
struct SequenceAwaitFixture : ::testing::Test {
    SequenceAwaitFixture() : panel(tree.CreateRoot("panel")), group(panel.AddComponent<engine::ui::CanvasGroup>()) {
        frames.tweens = &manager;
    }
    // Fade in, then a pop, then a step of the caller's own: 0.3 s.
    engine::TweenHandle Show() {
        // Set back on each call, because a finished earlier sequence leaves the group at 1 and the
        // fade would have nothing to show.
        group.alpha = 0.0f;
        auto s = std::make_unique<engine::Sequence>();
        s->Append(tweens::Fade(group, 1.0f, 0.1f))
            .Append(tweens::PunchScale(panel, {0.2f, 0.2f, 0.0f}, 0.2f, 2, 0.0f))
            .AppendCallback([this] { calls.push_back("step"); });
        return manager.Add(std::move(s));
    }
    engine::TweenManager manager;
    testsupport::FrameStepper frames;
    engine::ViewTree tree;
    engine::ViewObject& panel;
    engine::ui::CanvasGroup& group;
    Calls calls;
};

// Both ways of waiting must behave alike: the awaiting code resumes in the frame the sequence
// ends, after its last callback.
TEST_F(SequenceAwaitFixture, AwaitingASequenceResumesAfterItsLastStep) {
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        calls.clear();
        auto sequence = Show();
        Task<void> wait = form == 0 ? TweenAwaitExtensions::GetAwaiter(sequence)
                                    : TweenAwaitExtensions::OnCompleteAwaitable(sequence);
        Task<void> task = AwaitThenWork(std::move(wait), &calls);
        task.Start();
        // Two of the three steps that cover the sequence's 0.3 s, so it is still running.
        frames.Steps(2);
        EXPECT_FALSE(task.IsDone());
        frames.Step();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(calls, (Calls{"step", "work"}));
        EXPECT_FLOAT_EQ(group.alpha, 1.0f);
        // The punch is a passing effect: the scale has to be back at 1 when the sequence is over.
        EXPECT_EQ(panel.LocalScale(), (engine::Vector3{1.0f, 1.0f, 1.0f}));
    }
}

// A sequence that ends early must cancel whoever waits for it, whether it is killed through its
// target or the target is destroyed.
TEST_F(SequenceAwaitFixture, KillingOrLosingTheTargetEndsTheWaitCancelled) {
    // Destroying the panel comes second, since Show() could not build another sequence on it
    // afterwards.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        calls.clear();
        auto sequence = Show();
        Task<void> task = AwaitThenWork(TweenAwaitExtensions::GetAwaiter(sequence), &calls);
        Task<bool> asTask = TweenExtensions::AsTask(sequence);
        task.Start();
        asTask.Start();
        frames.Step();
        if (way == 0) {
            // The fade and the punch belong to one sequence, so a single tween is counted.
            EXPECT_EQ(manager.KillTweensOf(panel), 1u);
        } else {
            panel.Destroy();
            tree.FlushDestroyed();
            // The loss of the target is noticed when the tweens are next updated, so it takes one
            // more frame.
            frames.Step();
        }
        EXPECT_TRUE(task.IsCanceled());
        EXPECT_TRUE(asTask.IsCanceled());
        // Neither the sequence's own last callback nor the code after the wait may have run.
        EXPECT_TRUE(calls.empty());
    }
}

// The task does not end with the first pass: two loops of 0.3 s take six steps, and the callback
// runs once in each loop.
TEST_F(SequenceAwaitFixture, AsTaskOfALoopedSequenceIsTrueAfterTheLastLoop) {
    auto sequence = Show();
    sequence.Get()->SetLoops(2, engine::LoopType::Restart);
    Task<bool> task = TweenExtensions::AsTask(sequence);
    task.Start();
    frames.Steps(5);
    EXPECT_FALSE(task.IsDone());
    frames.Step();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(calls, (Calls{"step", "step"}));
}

}  // namespace
