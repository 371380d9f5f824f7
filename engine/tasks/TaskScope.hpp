#pragma once
// The owner of started work: a service or a window spawns its tasks into its scope, and
// disposing the scope (or destroying it) cancels its token and destroys every frame still
// suspended, so no continuation of a disposed owner ever runs. A spawned task that ends is
// released at once; one that fails is logged with the scope's name, never rethrown into the
// frame loop. Nothing is fire-and-forget.
//
// A task must not Dispose (or Stop) its own scope while it runs: that would destroy the frame that
// is executing. An owner that closes itself from its own task defers the disposal (for example to
// the next frame, from the code that owns the owner).

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace engine {

class TaskScope {
public:
    using TaskId = std::uint64_t;  // 0 is never a spawned task

    explicit TaskScope(std::string name = "TaskScope");
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Starts `task` (it runs up to its first suspension now) and keeps it until it ends. Refused
    // with a warning (the task is dropped unstarted) after Dispose, or for an empty or started task.
    TaskId Spawn(Task<void> task);

    // Destroys one spawned task's frame if it still runs; true when it did.
    bool Stop(TaskId id);
    bool IsRunning(TaskId id) const;
    std::size_t RunningCount() const { return running_.size(); }

    // Cancelled by Dispose: hand it to work the scope's tasks start (callbacks, waits).
    CancellationToken Token() const { return source_.Token(); }

    // Cancels the token, then destroys every suspended frame. Safe to call more than once.
    void Dispose();
    bool IsDisposed() const { return disposed_; }
    const std::string& Name() const { return name_; }

private:
    struct Entry {
        TaskScope* scope = nullptr;
        TaskId id = 0;
        Task<void> task;
        std::list<Entry>::iterator self;
    };
    static void OnTaskEnded(void* context) noexcept;

    std::string name_;
    CancellationSource source_;
    std::list<Entry> running_;
    TaskId nextId_ = 1;
    bool disposed_ = false;
};

}  // namespace engine
