/*
 * Checks the helpers that wait for an engine operation and that run a callback after a task,
 * stepping frames by hand so that the frame in which a task ends can be stated exactly. A fake
 * operation takes its state from the current scheduler's frame count, so stepping the frames is
 * all that finishes it. The cases cover an operation done at the start, one done later, a
 * cancelled wait, a missing operation, and tasks that succeed, fault or are cancelled.
 */
#include "app/core/ExtendedTasks.hpp"

#include "../../engine/tasks/FrameStepper.hpp"
#include "app/core/CancellationSourceRoot.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/AsyncOperation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

using Core::ExtendedTasks::CancellationSourceRoot;
using Core::ExtendedTasks::ExtendedTasks;
using engine::Task;

// Reports done from a given frame on (as a scene unload that finishes during that frame would).
class FrameOperation final : public engine::IAsyncOperation {
public:
    explicit FrameOperation(std::uint64_t doneAt) : doneAt_(doneAt) {}
    // False while no scheduler is current, so a FrameStepper has to exist first. With doneAt 0 it
    // is true from the start, as the frame count cannot be below 0.
    bool IsDone() const override {
        const auto* scheduler = engine::Scheduler::Current();
        return scheduler != nullptr && scheduler->Now().frameCount >= doneAt_;
    }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }

private:
    std::uint64_t doneAt_;
};

TEST(CancellationSourceRootTest, TokenIsSharedAndNeverCancelled) {
    EXPECT_TRUE(CancellationSourceRoot::Token() == CancellationSourceRoot::Token());
    EXPECT_FALSE(CancellationSourceRoot::Token().IsCancellationRequested());
    EXPECT_TRUE(CancellationSourceRoot::Token().CanBeCanceled());
}

// Start() alone finishes the wait when the operation is already done; otherwise the wait ends in
// the very frame the operation does, not one later.
TEST(WaitEngineOperationTest, EndsAtOnceOrInTheFrameTheOperationIsDone) {
    testsupport::FrameStepper frames;
    Task<void> already = ExtendedTasks::WaitEngineOperation(std::make_shared<FrameOperation>(0));
    already.Start();
    EXPECT_TRUE(already.IsCompletedSuccessfully());

    auto operation = std::make_shared<FrameOperation>(3);
    Task<void> later = ExtendedTasks::WaitEngineOperation(std::shared_ptr<const engine::IAsyncOperation>(operation));
    later.Start();
    // Frame count 2 is still below 3; the next step reaches 3 and ends the wait.
    frames.Steps(2);
    EXPECT_FALSE(later.IsDone());
    frames.Step();
    EXPECT_TRUE(later.IsCompletedSuccessfully());
    EXPECT_EQ(frames.frame.frameCount, 3u);
}

// Cancelling a wait counts as a normal end here: the task completes successfully instead of ending
// cancelled.
TEST(WaitEngineOperationTest, CancelledTokenEndsInTheNextFrameSuccessfully) {
    testsupport::FrameStepper frames;
    engine::CancellationSource source;
    // Passed as a bare pointer, so it is declared before the task and outlives it. Frame 1000 is
    // never reached.
    FrameOperation never(1000);
    Task<void> task = ExtendedTasks::WaitEngineOperation(&never, source.Token());
    task.Start();
    frames.Step();
    source.Cancel();
    // Cancel() does not resume the waiting task itself; the request is noticed in the following
    // frame.
    EXPECT_FALSE(task.IsDone());
    frames.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// A null operation ends the task within Start(), with one logged error, instead of leaving it
// waiting.
TEST(WaitEngineOperationTest, MissingOperationEndsWithAnError) {
    testsupport::FrameStepper frames;
    engine::log::LogCapture capture;
    Task<void> task = ExtendedTasks::WaitEngineOperation(std::shared_ptr<engine::IAsyncOperation>());
    task.Start();
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "WaitEngineOperation got no operation"), 1);
}

// Mode 0 returns a value, 1 faults and 2 ends cancelled. The frame waited first keeps the task
// unfinished when the continuation starts.
Task<int> EndsWith(int mode) {
    co_await engine::NextFrame();
    if (mode == 1) throw std::runtime_error("faulted");
    if (mode == 2) throw engine::OperationCanceledError();
    co_return 7;
}

// The continuation itself succeeds in all three cases; a faulted or cancelled task shows only in
// the callback not being called.
TEST(ContinueWithCurrentContextTest, CallbackRunsOnlyAfterRunToCompletion) {
    testsupport::FrameStepper frames;
    struct Case {
        int mode;
        bool called;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.mode);
        bool called = false;
        Task<void> continuation = ExtendedTasks::ContinueWithCurrentContext(EndsWith(c.mode), [&] { called = true; });
        continuation.Start();
        EXPECT_FALSE(called);
        frames.Step();
        EXPECT_TRUE(continuation.IsCompletedSuccessfully());
        EXPECT_EQ(called, c.called);
    }
}

}  // namespace
