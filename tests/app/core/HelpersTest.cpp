/*
 * Checks three small helpers: a group of cancellation sources, a task that gathers the results of
 * many, and a host that runs routines frame by frame. Frames are stepped by hand, so counts and
 * results can be compared exactly. The coroutine host is reached through static calls and outlives
 * a single call, so its test destroys it at the start and at the end.
 */
#include "app/core/CancellationComposite.hpp"
#include "app/core/CoroutineHelper.hpp"
#include "app/core/TaskExtensions.hpp"

#include "../../engine/tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Task;

// Tokens are cancelled in the order they were created, and the composite lets go of them
// afterwards, so a second Cancel() cannot reach them.
TEST(CancellationCompositeTest, CancelCancelsEveryTokenInOrderThenEmpties) {
    Helpers::CancellationComposite composite;
    composite.Cancel();  // nothing to cancel
    EXPECT_EQ(composite.Count(), 0u);

    std::vector<int> order;
    auto first = composite.Create();
    auto second = composite.Create();
    // The registrations are kept in locals so that they are still in place when Cancel() runs.
    auto r1 = first.Register([&] { order.push_back(1); });
    auto r2 = second.Register([&] { order.push_back(2); });
    composite.Cancel();
    EXPECT_TRUE(first.IsCancellationRequested());
    EXPECT_TRUE(second.IsCancellationRequested());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(composite.Count(), 0u);

    // Usable again; Clear lets go without cancelling.
    auto third = composite.Create();
    composite.Clear();
    // Has nothing left to cancel after Clear(), so the third token stays as it was.
    composite.Cancel();
    EXPECT_FALSE(third.IsCancellationRequested());
}

TEST(CancellationCompositeTest, DestructionClearsWithoutCancelling) {
    engine::CancellationToken token;
    {
        Helpers::CancellationComposite composite;
        token = composite.Create();
    }
    EXPECT_FALSE(token.IsCancellationRequested());
    // With its source gone the token can never be cancelled any more, and it says so.
    EXPECT_FALSE(token.CanBeCanceled());
}

// With 0 frames it finishes without suspending at all.
Task<int> Later(int frames, int value) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    co_return value;
}

Task<int> Broken() {
    co_await engine::NextFrame();
    throw std::runtime_error("sprite missing");
}

// An empty list finishes within Start() with an empty result, without needing a frame.
TEST(AggregatedTaskTest, ResultsInOrderAndEmptyList) {
    testsupport::FrameStepper frames;
    Task<std::vector<int>> empty = Helpers::TaskExtensions::AggregatedTask<int>({});
    empty.Start();
    ASSERT_TRUE(empty.IsDone());
    EXPECT_TRUE(empty.Result().empty());

    std::vector<Task<int>> tasks;
    // These end in the order 2, 3, 1, yet the results must come in list order.
    tasks.push_back(Later(2, 1));
    tasks.push_back(Later(0, 2));
    tasks.push_back(Later(1, 3));
    Task<std::vector<int>> all = Helpers::TaskExtensions::AggregatedTask(std::move(tasks));
    all.Start();
    // Two frames are the longest single wait; waiting for one task after another would take 2 + 0
    // + 1 = 3.
    frames.Steps(2);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));
}

// The failure reaches the caller as the original exception type, and the log holds one error in
// total, not one per layer.
TEST(AggregatedTaskTest, FailureIsLoggedOnceAndPassedOn) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    std::vector<Task<int>> tasks;
    tasks.push_back(Later(1, 1));
    tasks.push_back(Broken());
    Task<std::vector<int>> all = Helpers::TaskExtensions::AggregatedTask(std::move(tasks));
    all.Start();
    frames.Step();
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.Result(), std::runtime_error);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "TaskExtensions: AggregatedTask failed: sprite missing"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1);
}

// Never ends by itself, so it runs until it is stopped or its host goes.
Task<void> CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await engine::NextFrame();
    }
}

TEST(CoroutineHelperTest, ReusesOneHostAndStepsRoutinesEachFrame) {
    testsupport::FrameStepper frames;
    // Drops a host that earlier code may have left, so the counts below start from nothing.
    Helpers::CoroutineHelper::DestroyHost();
    int taskFrames = 0;
    int steps = 0;
    const auto task = Helpers::CoroutineHelper::StartCoroutine(CountFrames(&taskFrames));
    Helpers::CoroutineHost* host = Helpers::CoroutineHelper::Host();
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->Name(), "CoroutineHelper");
    // Returning true asks for another call: 1 and 2 are below 3, so the third call ends the
    // routine.
    Helpers::CoroutineHelper::StartCoroutine(std::function<bool()>([&] { return ++steps < 3; }));
    EXPECT_EQ(Helpers::CoroutineHelper::Host(), host);
    EXPECT_EQ(host->RunningCount(), 2u);

    frames.Steps(5);
    EXPECT_EQ(steps, 3);
    // One count comes from starting the routine, which runs at once up to its first wait, and five
    // come from the frames.
    EXPECT_EQ(taskFrames, 6);
    EXPECT_EQ(host->RunningCount(), 1u);
    EXPECT_TRUE(Helpers::CoroutineHelper::StopCoroutine(task));
    frames.Step();
    EXPECT_EQ(taskFrames, 6);

    // A destroyed host takes its routines with it, and the next call makes a new one.
    Helpers::CoroutineHelper::StartCoroutine(CountFrames(&taskFrames));
    Helpers::CoroutineHelper::DestroyHost();
    EXPECT_EQ(Helpers::CoroutineHelper::Host(), nullptr);
    frames.Steps(2);
    // Starting the new routine raised the count from 6 to 7; the two frames after the host's
    // destruction add nothing.
    EXPECT_EQ(taskFrames, 7);
    Helpers::CoroutineHelper::StartCoroutine(std::function<bool()>([] { return false; }));
    EXPECT_NE(Helpers::CoroutineHelper::Host(), nullptr);
    Helpers::CoroutineHelper::DestroyHost();
}

}  // namespace
