/*
 * Drives a FrameLoop by hand with a ManualClock, so that frame times are exact and no test waits
 * for real time. A test registers listeners for phases or events, moves the clock, calls Step or
 * RunSimulated, and then compares the recorded calls or the loop's Time. The clock moves
 * separately from the loop: advancing it changes nothing in Time until the next step reads it.
 */
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::FrameLoop;
using engine::FramePhase;
using engine::FrameTime;
using engine::ManualClock;

TEST(FrameLoop, TheSimulatedWallClockFollowsSimulatedTimeAndMovesAloneWhenTheDeviceClockIsSet) {
    ManualClock clock;
    const double utc = clock.UtcSeconds();
    // The two clocks are read at different moments, so the comparison needs some slack.
    EXPECT_NEAR(utc, engine::SystemUtcSeconds(), 60.0);  // starts at the machine's time
    clock.Advance(90.0);
    EXPECT_DOUBLE_EQ(clock.UtcSeconds(), utc + 90.0);
    clock.SetUtc(utc + 3600.0);  // the player moves the device's clock an hour on
    EXPECT_DOUBLE_EQ(clock.UtcSeconds(), utc + 3600.0);
    EXPECT_DOUBLE_EQ(clock.NowSeconds(), 90.0) << "the frame loop's own time does not jump";
    FrameLoop loop(clock);
    EXPECT_EQ(&loop.Clock(), &clock);
}

// The phase decides first and the order of adding second: update2 was added after render yet runs
// before it, and still after update1.
TEST(FrameLoop, PhasesRunInFixedOrderAndListenersInAddOrder) {
    ManualClock clock;
    FrameLoop loop(clock);
    std::vector<std::string> calls;
    // Added out of phase order on purpose.
    loop.Add(FramePhase::LateUpdate, [&](const FrameTime&) { calls.push_back("late"); });
    loop.Add(FramePhase::Update, [&](const FrameTime&) { calls.push_back("update1"); });
    loop.Add(FramePhase::Render, [&](const FrameTime&) { calls.push_back("render"); });
    loop.Add(FramePhase::Update, [&](const FrameTime&) { calls.push_back("update2"); });
    loop.Add(FramePhase::Coroutines, [&](const FrameTime&) { calls.push_back("coroutines"); });
    loop.Add(FramePhase::Input, [&](const FrameTime&) { calls.push_back("input"); });
    loop.Add(FramePhase::Tweens, [&](const FrameTime&) { calls.push_back("tweens"); });
    loop.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "update1", "update2", "tweens", "coroutines", "late",
                                               "render"}));
}

TEST(FrameLoop, ScaledAndUnscaledDeltaFollowTheClock) {
    ManualClock clock;
    FrameLoop loop(clock);
    loop.Step();  // the first frame has no elapsed time
    EXPECT_EQ(loop.Time().frameCount, 1u);
    EXPECT_FLOAT_EQ(loop.Time().deltaTime, 0.0f);

    clock.Advance(0.1);
    // The scale is set before the step, which multiplies the elapsed 0.1 by it: game time gains
    // 0.2 while unscaled time gains 0.1.
    loop.SetTimeScale(2.0f);
    loop.Step();
    EXPECT_FLOAT_EQ(loop.Time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(loop.Time().deltaTime, 0.2f);
    EXPECT_NEAR(loop.Time().time, 0.2, 1e-6);
    EXPECT_NEAR(loop.Time().unscaledTime, 0.1, 1e-9);

    // A long stall does not throw game time far ahead; real time still counts it all.
    loop.SetTimeScale(1.0f);
    clock.Advance(5.0);
    loop.Step();
    EXPECT_FLOAT_EQ(loop.Time().deltaTime, FrameLoop::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(loop.Time().unscaledDeltaTime, 5.0f);

    // While paused game time stands still.
    loop.SetPaused(true);
    // Time does pass on the clock here, so the zero delta comes from the pause and not from a
    // clock at rest.
    clock.Advance(0.1);
    loop.Step();
    EXPECT_FLOAT_EQ(loop.Time().deltaTime, 0.0f);
}

TEST(FrameLoop, ListenersAddedOrRemovedDuringAPassAreSafe) {
    ManualClock clock;
    FrameLoop loop(clock);
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in once the
    // second one is added; by the time a step runs it holds the real id.
    FrameLoop::ListenerId second = 0;
    loop.Add(FramePhase::Update, [&](const FrameTime&) {
        calls.push_back("first");
        loop.Remove(second);  // its turn has not come: skipped
        // Many additions force the list to grow while it is walked.
        for (int i = 0; i < 64; ++i) loop.Add(FramePhase::Update, [&](const FrameTime&) { calls.push_back("added"); });
    });
    second = loop.Add(FramePhase::Update, [&](const FrameTime&) { calls.push_back("second"); });
    loop.Step();
    // None of the 64 new listeners runs in the pass that added them.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    loop.Step();
    // The first listener runs again and adds 64 more, but those wait for a third step, so the
    // count is 64 and not 128. It also removes the same id a second time, which must do no harm.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "added"), 64);
}

TEST(FrameLoop, FocusPauseAndQuitEvents) {
    ManualClock clock;
    FrameLoop loop(clock);
    std::vector<std::string> calls;
    loop.AddFocusListener([&](bool f) { calls.push_back(f ? "focus" : "blur"); });
    loop.AddPauseListener([&](bool p) { calls.push_back(p ? "pause" : "resume"); });
    // The loop starts out focused: this first call already counts as a change.
    loop.SetFocus(false);
    loop.SetFocus(false);  // no change, no event
    loop.SetPaused(true);
    loop.SetPaused(false);
    loop.SetFocus(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    loop.RequestQuit(3);
    // A later request must not replace the code, or a follow-up quit could hide the reason for the
    // first.
    loop.RequestQuit(4);  // the first request decides the code
    EXPECT_TRUE(loop.IsQuitRequested());
    EXPECT_EQ(loop.ExitCode(), 3);
}

TEST(FrameLoop, RunSimulatedStepsExactTimeAndStopsOnQuit) {
    ManualClock clock;
    FrameLoop loop(clock);
    const auto frames = loop.RunSimulated(clock, 1.0, 0.25);
    // The first frame runs before the clock moves, then four advances of 0.25 reach 1.0: five
    // frames, not four.
    EXPECT_EQ(frames, 5u);  // t = 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_NEAR(loop.Time().unscaledTime, 1.0, 1e-9);

    // Shares the clock, which already stands at 1.0; the new loop counts its own frames from
    // there.
    FrameLoop quitting(clock);
    int count = 0;
    quitting.Add(FramePhase::Update, [&](const FrameTime&) {
        if (++count == 3) quitting.RequestQuit(0);
    });
    // The frame that asks to quit is finished and counted, and no other follows; without the
    // request there would be about a thousand.
    EXPECT_EQ(quitting.RunSimulated(clock, 100.0, 0.1), 3u);
}

TEST(FrameLoop, AnErrorInAListenerIsLoggedAndTheFrameGoesOn) {
    ManualClock clock;
    FrameLoop loop(clock);
    engine::log::LogCapture capture;
    bool later = false;
    // The listener throws in an earlier phase than the one that sets the flag, so the flag shows
    // that the rest of the frame still ran.
    loop.Add(FramePhase::Update, [](const FrameTime&) { throw std::runtime_error("boom"); });
    loop.Add(FramePhase::LateUpdate, [&](const FrameTime&) { later = true; });
    EXPECT_NO_THROW(loop.Step());
    EXPECT_TRUE(later);
    // Logged once, with the exception's own text, so the failure can be traced although the step
    // does not throw.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "boom"), 1);
}

}  // namespace
