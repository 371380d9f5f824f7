#pragma once
// Steps frames for task and tween tests: a manual clock, a current scheduler and, when given, a
// tween manager, run in the frame loop's order (tweens, then coroutines).

#include "engine/core/Clock.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"

namespace testsupport {

struct FrameStepper {
    engine::ManualClock clock;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current{scheduler};
    engine::TweenManager* tweens = nullptr;
    engine::FrameTime frame;
    float timeScale = 1.0f;

    // One frame of `delta` real seconds.
    void Step(double delta = 0.1) {
        clock.Advance(delta);
        frame.unscaledDeltaTime = static_cast<float>(delta);
        frame.deltaTime = static_cast<float>(delta * timeScale);
        frame.unscaledTime = clock.NowSeconds();
        frame.time += delta * timeScale;
        frame.timeScale = timeScale;
        ++frame.frameCount;
        if (tweens != nullptr) tweens->Update(frame);
        scheduler.RunFrame(frame);
    }
    void Steps(int count, double delta = 0.1) {
        for (int i = 0; i < count; ++i) Step(delta);
    }
};

}  // namespace testsupport
