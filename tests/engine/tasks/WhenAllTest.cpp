/*
 * Checks that WhenAll starts its tasks together, ends only after the last of them, and gives
 * results in the order of the input. The helper coroutines end after a chosen number of frames,
 * and those that succeed note it in a list or counter, which shows when tasks ended apart from
 * where their results stand. The tasks are moved into WhenAll, which then owns them and takes them
 * along when it is destroyed.
 */
#include "engine/tasks/WhenAll.hpp"

#include "FrameStepper.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Task;

// The string is taken by value so that it lives in the coroutine's frame; a reference to a
// caller's temporary would dangle after the first wait. With 0 frames the loop is skipped and the
// task ends as soon as it starts.
Task<std::string> After(int frames, std::string value, std::vector<std::string>* ended) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    ended->push_back(value);
    co_return value;
}

Task<std::string> FailsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    throw std::runtime_error("failed after " + std::to_string(frames));
}

TEST(WhenAllTest, RunsTogetherAndKeepsTheGivenOrder) {
    testsupport::FrameStepper frames;
    std::vector<std::string> ended;
    std::vector<Task<std::string>> tasks;
    tasks.push_back(After(3, "slow", &ended));
    tasks.push_back(After(0, "now", &ended));
    tasks.push_back(After(1, "soon", &ended));
    Task<std::vector<std::string>> all = engine::WhenAll(std::move(tasks));
    all.Start();
    frames.Steps(2);
    // Run one after another, the tasks would need 3 + 0 + 1 = 4 frames; together they need only
    // the 3 of the slowest.
    EXPECT_FALSE(all.IsDone());
    frames.Step();
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(all.Result(), (std::vector<std::string>{"slow", "now", "soon"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"now", "soon", "slow"}));  // they ran at once
}

TEST(WhenAllTest, FailureWaitsForTheOthersThenRethrowsTheFirst) {
    testsupport::FrameStepper frames;
    std::vector<std::string> ended;
    std::vector<Task<std::string>> tasks;
    tasks.push_back(After(2, "late", &ended));
    tasks.push_back(FailsAfter(1));
    tasks.push_back(FailsAfter(0));
    Task<std::vector<std::string>> all = engine::WhenAll(std::move(tasks));
    all.Start();
    frames.Step();
    // Both failures have happened by now, but "late" still needs a second frame, and WhenAll must
    // not end before it.
    EXPECT_FALSE(all.IsDone());
    frames.Step();
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(ended, (std::vector<std::string>{"late"}));
    try {
        all.Result();
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        // First means first in the vector, not in time: the task with 0 frames threw earlier but
        // stands behind this one.
        EXPECT_STREQ(e.what(), "failed after 1");
    }
}

Task<void> VoidAfter(int frames, int* ended) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    ++*ended;
}

TEST(WhenAllTest, EmptyAndVoidForms) {
    testsupport::FrameStepper frames;
    Task<std::vector<int>> none = engine::WhenAll(std::vector<Task<int>>{});
    // With nothing to wait for, it ends inside Start, without a frame.
    none.Start();
    ASSERT_TRUE(none.IsDone());
    EXPECT_TRUE(none.Result().empty());

    int ended = 0;
    std::vector<Task<void>> tasks;
    tasks.push_back(VoidAfter(2, &ended));
    tasks.push_back(VoidAfter(1, &ended));
    Task<void> all = engine::WhenAll(std::move(tasks));
    all.Start();
    frames.Step();
    EXPECT_EQ(ended, 1);
    frames.Step();
    EXPECT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(ended, 2);
}

TEST(WhenAllTest, DestroyingWhenAllDestroysItsTasks) {
    testsupport::FrameStepper frames;
    int ended = 0;
    std::vector<Task<void>> tasks;
    tasks.push_back(VoidAfter(5, &ended));
    tasks.push_back(VoidAfter(5, &ended));
    {
        Task<void> all = engine::WhenAll(std::move(tasks));
        all.Start();
        EXPECT_EQ(frames.scheduler.PendingCount(), 2u);
    }
    EXPECT_EQ(frames.scheduler.PendingCount(), 0u);
    // Six frames are more than the five each task waits for, so a task that had survived would
    // have raised the counter.
    frames.Steps(6);
    EXPECT_EQ(ended, 0);
}

}  // namespace
