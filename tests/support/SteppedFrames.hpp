#pragma once
// The frame loop of a test scene on a manual clock, with its coroutine scheduler current: a scene
// derives from it, adds the phases it needs to `loop` and steps frames one by one.

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/tasks/Scheduler.hpp"

namespace testsupport {

struct SteppedFrames {
    SteppedFrames() : loop(clock), current(scheduler) {}
    SteppedFrames(const SteppedFrames&) = delete;
    SteppedFrames& operator=(const SteppedFrames&) = delete;

    // `count` frames of `delta` seconds each.
    void Frames(int count, double delta = 0.05) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(delta);
            loop.Step();
        }
    }

    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
};

}  // namespace testsupport
