/*
 * Checks when a Scheduler resumes waiting coroutines, and what happens when they are cancelled,
 * destroyed or started without a scheduler. Most tests create a FrameStepper, which makes its own
 * scheduler the current one, start tasks that run up to their first wait, and then step frames by
 * hand. Many tasks log their name with the frame number, so comparing the log checks order and
 * timing together. A wait that begins while a frame runs is not served before the next frame, even
 * if it is already due.
 */
#include "engine/tasks/Scheduler.hpp"

#include "FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Task.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Task;
using Log = std::vector<std::string>;

// The name is taken by value because it is used after the suspension, when a reference to the
// caller's temporary would dangle. The log is only pointed to and must outlive the task.
Task<void> NextFrameThenLog(Log* log, std::string name) {
    co_await engine::NextFrame();
    log->push_back(name + "@" + std::to_string(engine::Scheduler::Current()->Now().frameCount));
}

Task<void> ChainOfNextFrames(Log* log) {
    co_await engine::NextFrame();
    log->push_back("first");
    co_await engine::NextFrame();  // asked while the frame runs: waits for the next one
    log->push_back("second");
}

Task<void> DelayThenLog(Log* log, std::string name, double seconds, bool unscaled) {
    co_await engine::Delay(seconds, {}, unscaled);
    log->push_back(name + "@" + std::to_string(engine::Scheduler::Current()->Now().frameCount));
}

TEST(SchedulerTest, NextFrameResumesInOrderAndOnlyWhatWasAskedBefore) {
    testsupport::FrameStepper frames;
    Log log;
    Task<void> a = NextFrameThenLog(&log, "a");
    Task<void> chain = ChainOfNextFrames(&log);
    Task<void> b = NextFrameThenLog(&log, "b");
    a.Start();
    chain.Start();
    b.Start();
    EXPECT_EQ(frames.scheduler.PendingCount(), 3u);
    frames.Step();
    // All three resume in the order they were started. The second wait of the chain was asked for
    // during frame 1, so "second" appears only after another step.
    EXPECT_EQ(log, (Log{"a@1", "first", "b@1"}));
    frames.Step();
    EXPECT_EQ(log, (Log{"a@1", "first", "b@1", "second"}));
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);
}

TEST(SchedulerTest, DelaysEndInTheFirstFrameAtOrAfterTheirDueTime) {
    testsupport::FrameStepper frames;
    frames.timeScale = 0.5f;  // game time runs at half speed
    Log log;
    std::vector<Task<void>> tasks;
    tasks.push_back(DelayThenLog(&log, "scaled0.2", 0.2, false));    // due at game time 0.2
    tasks.push_back(DelayThenLog(&log, "unscaled0.2", 0.2, true));   // due at real time 0.2
    tasks.push_back(DelayThenLog(&log, "scaled0.05", 0.05, false));  // due at game time 0.05
    tasks.push_back(DelayThenLog(&log, "zero", 0.0, false));         // the next frame
    for (auto& t : tasks) t.Start();
    frames.Steps(4, 0.1);  // real 0.1..0.4, game 0.05..0.2
    // Frame 1 brings game time to 0.05, which serves the delays due at 0 and 0.05 in that order,
    // although zero was started last. Real time reaches 0.2 in frame 2, and game time does so in
    // frame 4.
    EXPECT_EQ(log, (Log{"zero@1", "scaled0.05@1", "unscaled0.2@2", "scaled0.2@4"}));  // by due time
}

Task<void> DelayChain(Log* log) {
    co_await engine::Delay(0.1);
    log->push_back("one");
    co_await engine::Delay(0.0);  // registered while the frame runs
    log->push_back("two");
}

TEST(SchedulerTest, DelayRegisteredWhileAFrameRunsWaitsForTheNextFrame) {
    testsupport::FrameStepper frames;
    Log log;
    Task<void> task = DelayChain(&log);
    task.Start();
    frames.Step(0.1);
    EXPECT_EQ(log, (Log{"one"}));
    frames.Step(0.1);
    EXPECT_EQ(log, (Log{"one", "two"}));
}

Task<void> CancellableDelay(engine::CancellationToken token, bool* canceled, bool* resumed) {
    try {
        // At 100 seconds the delay cannot run out in the few frames stepped, so only cancellation
        // can end it.
        co_await engine::Delay(100.0, token);
        *resumed = true;
    } catch (const engine::OperationCanceledError&) {
        *canceled = true;
    }
}

TEST(SchedulerTest, CancelledDelayThrowsInTheNextFrame) {
    testsupport::FrameStepper frames;
    engine::CancellationSource source;
    bool canceled = false;
    bool resumed = false;
    Task<void> task = CancellableDelay(source.Token(), &canceled, &resumed);
    task.Start();
    frames.Step();
    source.Cancel();
    EXPECT_FALSE(canceled);  // nothing resumes inside Cancel
    frames.Step();
    EXPECT_TRUE(canceled);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);

    // Already cancelled: ends at once, without waiting for a frame.
    canceled = false;
    // The source is still cancelled, so the exception is thrown and caught within Start and no
    // step follows.
    Task<void> again = CancellableDelay(source.Token(), &canceled, &resumed);
    again.Start();
    EXPECT_TRUE(canceled);
}

Task<void> CancellableNextFrame(engine::CancellationToken token) { co_await engine::NextFrame(token); }

TEST(SchedulerTest, CancelledNextFrameEndsCanceled) {
    testsupport::FrameStepper frames;
    engine::CancellationSource source;
    Task<void> task = CancellableNextFrame(source.Token());
    task.Start();
    source.Cancel();
    frames.Step();
    // The coroutine lets the cancellation exception escape, and the task records that as canceled
    // and not as a fault.
    EXPECT_TRUE(task.IsCanceled());
}

TEST(SchedulerTest, DestroyedWaitersLeaveTheQueuesEvenMidFrame) {
    testsupport::FrameStepper frames;
    Log log;
    std::vector<Task<void>> tasks;
    // The delays run from 0 to 0.95 seconds, with even numbers waiting in real time and odd ones
    // in game time.
    for (int i = 0; i < 20; ++i) tasks.push_back(DelayThenLog(&log, std::to_string(i), 0.05 * i, i % 2 == 0));
    for (auto& t : tasks) t.Start();
    // Remove waiters from the middle of both heaps.
    for (int i = 3; i < 20; i += 4) tasks[i].Reset();
    // Tasks 3, 7, 11, 15 and 19 were reset, which leaves 15 of the 20.
    EXPECT_EQ(frames.scheduler.PendingCount(), 15u);

    // A waiter that destroys another one queued behind it for the same frame, while it runs.
    struct Killer {
        static Task<void> Run(Task<void>* target) {
            co_await engine::NextFrame();
            target->Reset();
        }
    };
    Task<void> victim;
    // Takes the address of a task that is still empty. The victim is assigned and started after
    // the killer, so both wait for frame 1 and the killer is resumed first.
    Task<void> killer = Killer::Run(&victim);
    killer.Start();
    victim = NextFrameThenLog(&log, "victim");
    victim.Start();
    // Twelve steps reach 1.2 seconds, past the longest remaining delay of 0.9, so every surviving
    // task finishes.
    frames.Steps(12, 0.1);
    for (const auto& line : log) EXPECT_NE(line, "victim@1");
    for (int i = 3; i < 20; i += 4) {
        // Compares only the part before the @, so that task 3 is not confused with task 13.
        for (const auto& line : log) EXPECT_NE(line.substr(0, line.find('@')), std::to_string(i));
    }
    EXPECT_EQ(log.size(), 15u);
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);
}

TEST(SchedulerTest, WaitingWithoutASchedulerFailsWithAnError) {
    engine::log::LogCapture capture;
    // No FrameStepper exists here, so there is no current scheduler. Start does not throw: the
    // error is logged, kept in the task and thrown by Result.
    Task<void> task = CancellableNextFrame({});
    task.Start();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), engine::NoSchedulerError);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "no current scheduler"), 1);
}

TEST(SchedulerTest, InvalidDelayWaitsOneFrameWithAWarning) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    Log log;
    // NaN compares false with every number, so a due time derived from it could be neither ordered
    // nor reached. The delay is treated as a wait of one frame instead.
    Task<void> task = DelayThenLog(&log, "nan", std::numeric_limits<double>::quiet_NaN(), false);
    task.Start();
    frames.Step();
    EXPECT_EQ(log, (Log{"nan@1"}));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Delay: invalid duration"), 1);
}

TEST(SchedulerTest, ScopedCurrentRestoresThePreviousScheduler) {
    EXPECT_EQ(engine::Scheduler::Current(), nullptr);
    engine::Scheduler outer;
    engine::Scheduler inner;
    {
        engine::Scheduler::ScopedCurrent a(outer);
        {
            engine::Scheduler::ScopedCurrent b(inner);
            EXPECT_EQ(engine::Scheduler::Current(), &inner);
        }
        // Each guard puts back what was current before it, so guards have to end in the reverse
        // order of their creation, as nested blocks ensure.
        EXPECT_EQ(engine::Scheduler::Current(), &outer);
    }
    EXPECT_EQ(engine::Scheduler::Current(), nullptr);
}

// The flag is read through the pointer at each check, so the caller can change it between frames,
// and both pointers must outlive the task.
Task<void> WaitForFlag(const bool* flag, int* checks) {
    co_await engine::WaitUntil([flag, checks] {
        ++*checks;
        return *flag;
    });
}

TEST(SchedulerTest, WaitUntilChecksAtOnceThenOncePerFrame) {
    testsupport::FrameStepper frames;
    bool flag = false;
    int checks = 0;
    Task<void> task = WaitForFlag(&flag, &checks);
    task.Start();
    EXPECT_EQ(checks, 1);
    frames.Steps(3);
    // One check in Start and one in each of the three frames.
    EXPECT_EQ(checks, 4);
    EXPECT_FALSE(task.IsDone());
    flag = true;
    frames.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    engine::CancellationSource source;
    source.Cancel();
    // The predicate can never be true, so only the cancelled token can end this wait, and it does
    // so within Start.
    Task<void> canceled = engine::WaitUntil([] { return false; }, source.Token());
    canceled.Start();
    EXPECT_TRUE(canceled.IsCanceled());
}

Task<void> LongDelay() { co_await engine::Delay(1000.0); }

TEST(SchedulerTest, SchedulerDestroyedBeforeItsWaitersIsSafe) {
    // Declared outside the block so that it outlives the scheduler, which is destroyed while the
    // delay is still queued in it.
    Task<void> task;
    {
        engine::Scheduler scheduler;
        engine::Scheduler::ScopedCurrent current(scheduler);
        task = LongDelay();
        task.Start();
    }
    task.Reset();  // the waiter must not reach into the destroyed scheduler
    SUCCEED();
}

}  // namespace
