#pragma once
// Routines that step once per frame on one host that outlives every scene. The host, named
// "CoroutineHelper", is made on first use and reused by every later call; it keeps the routines
// it runs (their frames are destroyed with it). A routine is a task (it steps on the frame
// loop's scheduler) or a per-frame step function that returns false when it is finished.

#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace Helpers {

class CoroutineHost {
public:
    using RoutineId = engine::TaskScope::TaskId;

    CoroutineHost() : scope_(std::string(kName)) {}
    static constexpr const char* kName = "CoroutineHelper";

    const char* Name() const { return kName; }
    RoutineId Start(engine::Task<void> routine) { return scope_.Spawn(std::move(routine)); }
    bool Stop(RoutineId id) { return scope_.Stop(id); }
    bool IsRunning(RoutineId id) const { return scope_.IsRunning(id); }
    std::size_t RunningCount() const { return scope_.RunningCount(); }

private:
    engine::TaskScope scope_;
};

class CoroutineHelper {
public:
    using RoutineHandle = CoroutineHost::RoutineId;  // 0 when the routine was refused

    // Runs `routine` on the host (making the host first when there is none).
    static RoutineHandle StartCoroutine(engine::Task<void> routine);
    // Steps `step` once now and then once per frame while it returns true.
    static RoutineHandle StartCoroutine(std::function<bool()> step);
    static bool StopCoroutine(RoutineHandle handle);

    // The current host, or null when none was made (or it was destroyed).
    static CoroutineHost* Host();
    // Destroys the host and every routine on it (the composition root calls this at shutdown);
    // the next StartCoroutine makes a new one.
    static void DestroyHost();
};

}  // namespace Helpers
