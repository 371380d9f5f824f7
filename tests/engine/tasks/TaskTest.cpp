/*
 * Checks the coroutine task type: lazy start, results and exceptions handed to the awaiter,
 * cancellation, destruction while suspended, and a source that ends tasks from outside. Tasks that
 * never wait run to their end inside Start, so their tests need no frames, while those waiting on
 * NextFrame go on only when a FrameStepper steps. An exception thrown in a coroutine stays in its
 * task until Result is called or a parent awaits it.
 */
#include "engine/tasks/Task.hpp"

#include "FrameStepper.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using engine::Task;

// Counts how many of its kind are alive: shows whether a coroutine frame was destroyed.
struct Alive {
    explicit Alive(int& counter) : counter(counter) { ++counter; }
    ~Alive() { --counter; }
    // A reference, so the counter must outlive every coroutine frame that holds an Alive.
    int& counter;
};

Task<int> Value(int value) { co_return value; }

Task<int> Add(int a, int b) {
    const int x = co_await Value(a);
    const int y = co_await Value(b);
    co_return x + y;
}

Task<int> Throws() {
    throw std::runtime_error("broken");
    // Never reached, but without a co_return this would be a plain function, and the exception
    // would leave the call itself instead of being stored in the task.
    co_return 0;
}

Task<std::string> CatchesChildFailure() {
    try {
        co_await Throws();
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
}

Task<void> Records(int* runs) {
    ++*runs;
    co_return;
}

TEST(TaskTest, StartsOnlyWhenStartedOrAwaited) {
    int runs = 0;
    Task<void> task = Records(&runs);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(task.IsDone());
    task.Start();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    task.Start();  // a second start does nothing
    EXPECT_EQ(runs, 1);
}

TEST(TaskTest, ResultsAndFailuresReachTheAwaiter) {
    Task<int> sum = Add(2, 3);
    sum.Start();
    ASSERT_TRUE(sum.IsDone());
    EXPECT_EQ(sum.Result(), 5);

    Task<std::string> caught = CatchesChildFailure();
    caught.Start();
    EXPECT_EQ(caught.Result(), "caught broken");

    Task<int> failed = Throws();
    failed.Start();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(failed.IsCanceled());
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

TEST(TaskTest, ResultBeforeTheEndAndAwaitingAnEmptyTaskAreErrors) {
    Task<int> notStarted = Value(1);
    EXPECT_THROW(notStarted.Result(), std::logic_error);

    // The lambda captures nothing, so its coroutine does not depend on the lambda object staying
    // alive.
    auto awaitEmpty = []() -> Task<int> {
        Task<int> empty;
        // The error is raised inside the coroutine, so it is stored in the outer task and shows up
        // in Result, not in Start.
        const int v = co_await empty;
        co_return v;
    };
    Task<int> task = awaitEmpty();
    task.Start();
    EXPECT_THROW(task.Result(), std::logic_error);
}

TEST(TaskTest, CanceledTaskReportsCanceled) {
    Task<int> task = engine::CanceledTask<int>();
    task.Start();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_THROW(task.Result(), engine::OperationCanceledError);
}

Task<int> Immediate(int i) { co_return i; }

Task<long long> ManySynchronousAwaits(int count) {
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        // The child ends without suspending. If each finished child resumed its parent through a
        // nested call, the stack would grow with every turn of the loop.
        const int v = co_await Immediate(i);
        total += v;
    }
    co_return total;
}

TEST(TaskTest, HundredThousandSynchronousAwaitsDoNotGrowTheStack) {
    constexpr int kCount = 100000;
    Task<long long> task = ManySynchronousAwaits(kCount);
    task.Start();
    ASSERT_TRUE(task.IsDone());
    // The sum of 0 to n - 1 is n * (n - 1) / 2, here 4999950000. That does not fit in 32 bits, so
    // the cast has to come before the multiplication.
    EXPECT_EQ(task.Result(), static_cast<long long>(kCount) * (kCount - 1) / 2);
}

Task<void> WaitsNextFrame(int* counter, bool* resumed) {
    Alive alive(*counter);
    co_await engine::NextFrame();
    *resumed = true;
}

Task<void> AwaitsChild(int* counter, bool* resumed) {
    Alive alive(*counter);
    // The child task is a temporary kept in this coroutine's frame until the await is over, so
    // destroying the parent while it waits destroys the child too.
    co_await WaitsNextFrame(counter, resumed);
    *resumed = true;
}

TEST(TaskTest, DestroyingASuspendedTaskDestroysItsFramesAndDeregisters) {
    testsupport::FrameStepper frames;
    int alive = 0;
    bool resumed = false;
    {
        Task<void> task = AwaitsChild(&alive, &resumed);
        task.Start();
        EXPECT_EQ(alive, 2);
        // Two frames are alive but only the inner one waits on the scheduler; the parent waits on
        // its child.
        EXPECT_EQ(frames.scheduler.PendingCount(), 1u);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);
    // A registration that outlived the task would resume a destroyed frame in these steps.
    frames.Steps(2);
    EXPECT_FALSE(resumed);
}

TEST(TaskTest, AsynchronousChildResumesItsParent) {
    testsupport::FrameStepper frames;
    int alive = 0;
    bool resumed = false;
    Task<void> task = AwaitsChild(&alive, &resumed);
    task.Start();
    EXPECT_FALSE(task.IsDone());
    frames.Step();
    // One step is enough for both: the child ends and its parent goes on within the same frame.
    // The flag alone would not prove this, since the child sets it as well.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(resumed);
    EXPECT_EQ(alive, 0);
}

// The source is copied into the coroutine's frame, and copies share one outcome, so ending the
// test's own source wakes waiters that got their task from a copy.
Task<int> AwaitsSource(engine::TaskCompletionSource<int> source) {
    const int value = co_await source.GetTask();
    co_return value * 2;
}

TEST(TaskCompletionSourceTest, ResumesEveryWaiterOnceAndRefusesASecondEnd) {
    engine::TaskCompletionSource<int> source;
    Task<int> first = AwaitsSource(source);
    Task<int> second = AwaitsSource(source);
    first.Start();
    second.Start();
    EXPECT_FALSE(first.IsDone());
    // Both waiters run to their end inside this call, with no frame between: 21 * 2 = 42. The two
    // later attempts return false and leave the 21 in place.
    EXPECT_TRUE(source.TrySetResult(21));
    EXPECT_FALSE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_EQ(first.Result(), 42);
    EXPECT_EQ(second.Result(), 42);

    // Awaiting after the end completes at once.
    Task<int> late = AwaitsSource(source);
    late.Start();
    EXPECT_EQ(late.Result(), 42);
}

TEST(TaskCompletionSourceTest, CanceledSourceCancelsAndDestroyedWaiterIsSkipped) {
    engine::TaskCompletionSource<void> source;
    Task<void> kept = source.GetTask();
    kept.Start();
    {
        Task<void> dropped = source.GetTask();
        dropped.Start();
    }  // its frame is gone before the source ends
    // The source must have forgotten the dropped waiter by now, or it would resume a frame that no
    // longer exists.
    EXPECT_TRUE(source.TrySetCanceled());
    EXPECT_TRUE(kept.IsCanceled());
}

}  // namespace
