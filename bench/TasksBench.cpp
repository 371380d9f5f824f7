// The scheduler's cost per frame while many coroutines wait on delays that are not due.

#include "engine/core/FrameTime.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <benchmark/benchmark.h>

namespace {

engine::Task<void> WaitLong(double seconds) { co_await engine::Delay(seconds); }

// The coroutines are spawned before the timed loop, so a measured iteration holds one step of the
// clocks and one RunFrame.
void BM_SchedulerIdleFrameWithPendingDelays(benchmark::State& state) {
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current(scheduler);
    engine::TaskScope scope("Bench");
    const auto count = static_cast<int>(state.range(0));
    // The delays start at 1,000,000 seconds and grow by one second each. At 60 frames a second the
    // first falls due after about 60 million frames, so the set of waiting coroutines stays full
    // while measuring.
    for (int i = 0; i < count; ++i) scope.Spawn(WaitLong(1.0e6 + i));
    engine::FrameTime frame;
    frame.deltaTime = frame.unscaledDeltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        frame.time += 1.0 / 60.0;
        frame.unscaledTime += 1.0 / 60.0;
        ++frame.frameCount;
        scheduler.RunFrame(frame);
    }
    benchmark::DoNotOptimize(scheduler.PendingCount());
    state.counters["pending"] = static_cast<double>(scheduler.PendingCount());
}
BENCHMARK(BM_SchedulerIdleFrameWithPendingDelays)->Arg(1000);

}  // namespace
