/*
 * Checks that a scope owns the tasks spawned into it: waiting tasks are destroyed with the scope,
 * finished ones are dropped, and failures go to the log under the scope's name. The two Touch
 * coroutines count up only after their wait, so the counter tells whether they were resumed. Where
 * a task has to wait, a FrameStepper is declared before the scope and outlives it, and stepping it
 * is what moves the waiting tasks on.
 */
#include "engine/tasks/TaskScope.hpp"

#include "FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using engine::Task;
using engine::log::Level;

// Stands for a service or window whose members a continuation would touch after a wait.
struct Owner {
    int resumed = 0;
};

Task<void> TouchAfterDelay(Owner* owner, double seconds) {
    co_await engine::Delay(seconds);
    ++owner->resumed;
}

Task<void> TouchAfterNextFrame(Owner* owner) {
    co_await engine::NextFrame();
    ++owner->resumed;
}

TEST(TaskScopeTest, DisposedOwnerIsNeverResumedInto) {
    testsupport::FrameStepper frames;
    auto owner = std::make_unique<Owner>();
    auto scope = std::make_unique<engine::TaskScope>("Window");
    scope->Spawn(TouchAfterDelay(owner.get(), 0.5));
    scope->Spawn(TouchAfterNextFrame(owner.get()));
    EXPECT_EQ(scope->RunningCount(), 2u);
    // Spawn runs a task up to its first wait, so both are already registered before any frame has
    // passed.
    EXPECT_EQ(frames.scheduler.PendingCount(), 2u);

    // The owner goes: its scope first, then its memory. Frames after that must not touch it.
    scope.reset();
    owner.reset();
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);
    // Ten default steps of 0.1 s pass the 0.5 s delay as well as the next frame, so a registration
    // left behind would resume a destroyed coroutine here.
    frames.Steps(10);
}

TEST(TaskScopeTest, FinishedTasksAreReleasedAndFailuresLoggedWithTheScopeName) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    Owner owner;
    engine::TaskScope scope("Shop");
    struct Failing {
        static Task<void> Run() {
            co_await engine::NextFrame();
            throw std::runtime_error("no stock");
        }
        static Task<void> Canceled(engine::CancellationToken token) { co_await engine::Delay(10.0, token); }
    };
    engine::CancellationSource source;
    scope.Spawn(TouchAfterNextFrame(&owner));
    // This is the second task spawned, which gives the "task 2" in the log line checked below.
    scope.Spawn(Failing::Run());
    scope.Spawn(Failing::Canceled(source.Token()));
    // The delay is 10 s, so after one step only the cancellation can explain a running count of
    // zero.
    source.Cancel();
    EXPECT_NO_THROW(frames.Step());
    EXPECT_EQ(owner.resumed, 1);
    EXPECT_EQ(scope.RunningCount(), 0u);
    EXPECT_EQ(capture.Count(Level::Error, "Shop: task 2 failed: no stock"), 1);
    EXPECT_EQ(capture.Count(Level::Error), 1);  // a cancellation is no error
}

TEST(TaskScopeTest, SynchronousTaskEndsInsideSpawn) {
    engine::TaskScope scope;
    struct Sync {
        static Task<void> Run(int* runs) {
            ++*runs;
            co_return;
        }
    };
    int runs = 0;
    // The task never waits, so it is over before Spawn returns and needs no frames. It still gets
    // a real id, because 0 is the answer for a refused task.
    const auto id = scope.Spawn(Sync::Run(&runs));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scope.IsRunning(id));
    EXPECT_EQ(scope.RunningCount(), 0u);
}

TEST(TaskScopeTest, DisposeCancelsTheTokenAndRefusesLaterWork) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    engine::TaskScope scope("Service");
    bool tokenCancelled = false;
    auto registration = scope.Token().Register([&] { tokenCancelled = true; });
    Owner owner;
    scope.Dispose();
    EXPECT_TRUE(tokenCancelled);
    EXPECT_TRUE(scope.Token().IsCancellationRequested());
    EXPECT_EQ(scope.Spawn(TouchAfterNextFrame(&owner)), 0u);
    EXPECT_EQ(capture.Count(Level::Warning, "Service: a task spawned after Dispose"), 1);
    frames.Step();
    EXPECT_EQ(owner.resumed, 0);
}

TEST(TaskScopeTest, StopDestroysOneTaskAndBadSpawnsAreRefused) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    engine::TaskScope scope("Hud");
    Owner owner;
    const auto stopped = scope.Spawn(TouchAfterNextFrame(&owner));
    const auto kept = scope.Spawn(TouchAfterNextFrame(&owner));
    EXPECT_TRUE(scope.Stop(stopped));
    EXPECT_FALSE(scope.Stop(stopped));
    EXPECT_TRUE(scope.IsRunning(kept));
    frames.Step();
    // Only the kept task was resumed; a count of 2 would mean that Stop left the other one waiting
    // in the scheduler.
    EXPECT_EQ(owner.resumed, 1);

    EXPECT_EQ(scope.Spawn(Task<void>{}), 0u);
    Task<void> started = TouchAfterNextFrame(&owner);
    started.Start();
    EXPECT_EQ(scope.Spawn(std::move(started)), 0u);
    // One error for the empty task and one for the task that was started outside the scope.
    EXPECT_EQ(capture.Count(Level::Error, "Hud:"), 2);
}

}  // namespace
